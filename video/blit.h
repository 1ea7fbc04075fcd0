// Drawing Images into the frame: the clip rectangle, the transparent
// clipped blit, a tiling fill, and cutting small Images out of a picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "video/pcx.h"
#include "video/frame.h"

constexpr int kFrameTableSize = 256;  // image slots of a tile set or sprite set

// The screen rectangle that drawing may touch, all four bounds inclusive.
struct ClipBounds {
  std::int16_t MinX;  // leftmost column that may be drawn
  std::int16_t MaxX;  // rightmost column that may be drawn
  std::int16_t MinY;  // top row that may be drawn
  std::int16_t MaxY;  // bottom row that may be drawn
};

// The whole frame, ClipRect's value between drawing operations.
constexpr ClipBounds kFullScreenClip{0, kScreenWidth - 1, 0, kScreenHeight - 1};

// The program-wide clip rectangle. Code that narrows it restores it when its
// drawing is done (SavedClipRect does that). The blits never draw outside
// the frame, even when it is set beyond the frame's edges.
extern ClipBounds ClipRect;

// Sets ClipRect back to the whole frame; for tests starting from a clean state.
void ResetClipRect();

// Keeps the value ClipRect has when it is made and puts it back when it goes
// out of scope, also when an exception unwinds through the drawing code.
class SavedClipRect {
 public:
  SavedClipRect() : saved_(ClipRect) {}
  ~SavedClipRect() { ClipRect = saved_; }
  SavedClipRect(const SavedClipRect&) = delete;
  SavedClipRect& operator=(const SavedClipRect&) = delete;

 private:
  ClipBounds saved_;
};

// 256 image slots, filled by CutFrames; an empty slot holds no picture.
using FrameTable = std::array<std::unique_ptr<Image>, kFrameTableSize>;

// Draws the part of the image inside ClipRect with its top-left pixel at
// (x, y) into ScreenBuffer; colour 0 leaves the frame's pixel as it was.
// The hot path of every frame: map tiles, actors, window pieces.
void DrawSprite(std::int16_t x, std::int16_t y, const Image& image);

// Covers ClipRect with copies of the image laid edge to edge, the grid
// shifted by (dx, dy); colour 0 transparent. An empty image draws nothing.
// Used for window wallpaper.
void DrawTiled(std::int16_t dx, std::int16_t dy, const Image& image);

// Makes `destination` (x2 - x1 + 1) x (y2 - y1 + 1) pixels and copies that
// inclusive rectangle of `source` into it. Pixels of the rectangle outside
// the source become colour 0, and nothing outside it is read; a reversed
// rectangle gives an empty picture. The destination, another image, must
// already hold that many pixels: a larger rectangle is refused with a
// FatalError rather than written past its storage.
void CopyRect(const Image& source, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2, Image& destination);

// A new image holding the inclusive rectangle (x1, y1)-(x2, y2) of `source`,
// as CopyRect makes it, replacing what `out` held. Memory that cannot be had
// is an out-of-memory FatalError. Used by the skin for its pieces.
void CutImage(const Image& source, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2, std::unique_ptr<Image>& out);

// Cuts `count` frames of frameWidth x frameHeight from a grid on the sheet
// into table slots first, first + 1, ...: the first frame's top-left pixel
// at (x0, y0), framesPerRow frames per row, gapX and gapY pixels between
// neighbours, numbered row by row, left to right. Slots past the table's
// end are not cut; no frames per row cuts nothing. Used for tile and
// sprite sets.
void CutFrames(const Image& sheet, std::int16_t x0, std::int16_t y0, std::uint16_t frameWidth,
               std::uint16_t frameHeight, std::uint16_t framesPerRow, std::uint8_t gapX,
               std::uint8_t gapY, std::uint16_t first, std::uint16_t count, FrameTable& table);
