// The off-screen frame that all drawing goes into.
#pragma once

#include <array>
#include <cstdint>

constexpr int kScreenWidth = 320;                          // columns of the frame
constexpr int kScreenHeight = 200;                         // rows of the frame
constexpr int kFrameBytes = kScreenWidth * kScreenHeight;  // one palette index per pixel

// A whole frame: pixel (x, y) is byte y * kScreenWidth + x.
using Frame = std::array<std::uint8_t, kFrameBytes>;

// The one off-screen frame shared by every drawing operation.
extern Frame ScreenBuffer;

// Sets every pixel of the frame to colour 0.
void ClearBuffer(Frame& frame);
