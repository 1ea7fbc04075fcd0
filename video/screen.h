// The off-screen frame that all drawing goes into, the display mode
// switches, the refresh wait and the copy of the frame to the display.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

constexpr int kScreenWidth = platform::kScreenWidth;    // columns of the frame
constexpr int kScreenHeight = platform::kScreenHeight;  // rows of the frame
constexpr int kFrameBytes = platform::kFrameBytes;      // one palette index per pixel

// A whole frame: pixel (x, y) is byte y * kScreenWidth + x.
using Frame = std::array<std::uint8_t, kFrameBytes>;

// The one off-screen frame shared by every drawing operation.
extern Frame ScreenBuffer;

// Opens the 320x200, 256-colour display.
void SetGraphicsMode();
// Closes it again, back to the text console.
void SetTextMode();
// Sets every pixel of the frame to colour 0.
void ClearBuffer(Frame& frame);
// Returns at the start of the next display refresh.
void WaitRetrace();
// Shows the frame on the display.
void CopyToScreen(const Frame& frame);
