// The window classes: the framed draw with wallpaper and border, the ring of
// text lines, paging through a list, the menu cursor, and the markers.
#include "ui/window.h"

#include <algorithm>
#include <limits>

#include "ui/coords.h"
#include "video/blit.h"
#include "video/font.h"

namespace {

// Draws a marker glyph in the marker colour. DrawChar cuts it at the edges
// of the frame, so a marker of a window that reaches past the screen is
// drawn as far as it lies on it.
void DrawMarker(std::int64_t x, std::int64_t y, std::uint8_t code) {
  if (FitsScreenCoord(x) && FitsScreenCoord(y)) {
    DrawChar(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), kMarkerColour, code);
  }
}

// True during the 8 draws out of every 16 in which the markers show.
bool MarkersLit(std::uint8_t frameCounter) { return (frameCounter & kMarkerBlinkBit) != 0; }

// An offset for DrawTiled that puts a grid line of copies size pixels apart
// on origin, while the clip rectangle starts at clipMin (origin <= clipMin).
// DrawTiled brings its offset into one period itself; this one only has to
// be congruent and fit 16 bits.
std::int16_t GridOffset(std::int32_t origin, std::int32_t clipMin, std::int32_t size) {
  std::int32_t behind = (clipMin - origin) % size;  // grid line this far left of clipMin
  if (behind <= -std::numeric_limits<std::int16_t>::min()) {
    return static_cast<std::int16_t>(-behind);
  }
  return static_cast<std::int16_t>(size - behind);
}

}  // namespace

void Window::PlaceOnScreen() {
  screenX = x;
  screenY = y;
}

void FramedWindow::Draw() {
  PlaceOnScreen();
  DrawWindowSkin(ClampScreenCoord(screenX), ClampScreenCoord(screenY),
                 ClampScreenCoord(std::int64_t{screenX} + w),
                 ClampScreenCoord(std::int64_t{screenY} + h), *skin);
}

void TextWindow::Draw() {
  FramedWindow::Draw();
  std::int32_t columns = Columns();
  std::int64_t left = std::int64_t{screenX} + textX;
  for (std::int32_t i = 0; i < Rows(); ++i) {
    std::int64_t top = std::int64_t{screenY} + textY + std::int64_t{kTextCell} * i;
    if (!FitsScreenCoord(left) || !FitsScreenCoord(top)) continue;
    const WindowLine& line = lines[(firstRow + i) % kRingLines];
    DrawText(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), textColour,
             Str255(line.view().substr(0, static_cast<std::size_t>(columns))));
  }
  frameCounter = static_cast<std::uint8_t>(frameCounter + 1);
}

void TextWindow::AddLine(std::string_view text) {
  lines[head] = WindowLine(text);
  std::int32_t next = head + 1;
  std::int32_t top = firstRow;
  if (top > next) next += kRingLines;  // the ring has wrapped
  if (next > top + Rows() - 1) top = next - Rows();
  head = static_cast<std::uint8_t>(next % kRingLines);
  firstRow = static_cast<std::uint8_t>(top % kRingLines);
}

std::int32_t TextWindow::Rows() const { return std::clamp(h / kTextCell, 0, kRingLines); }

std::int32_t TextWindow::Columns() const {
  std::int64_t columns = (std::int64_t{w} - textX) / kTextCell;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(columns, 0, kWindowLineLength));
}

PagerWindow::PagerWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         const TextList& source)
    : source(&source) {
  this->x = x;
  this->y = y;
  this->w = w;
  this->h = h;
}

bool PagerWindow::NextPage() {
  bool more = cursor < source->size();
  for (std::int32_t i = 0; i < Rows(); ++i) {
    if (cursor == source->size()) break;
    AddLine((*source)[cursor]);
    ++cursor;
  }
  return more;
}

void PagerWindow::Draw() {
  TextWindow::Draw();
  if (cursor < source->size() && MarkersLit(frameCounter)) {
    DrawMarker(std::int64_t{screenX} + w - kTextCell, std::int64_t{screenY} + h - kTextCell,
               kCharMoreBelow);
  }
}

MenuWindow::MenuWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       const TextList& items, bool autosize)
    : items(&items) {
  this->x = x;
  this->y = y;
  this->w = w;
  this->h = h;
  textX = kTextCell;  // the first cell column holds the cursor
  itemCount = static_cast<std::uint16_t>(items.size());
  for (const Str255& item : items) {
    std::int32_t length = std::min<std::int32_t>(item.size(), kMaxMenuLabel);
    std::int32_t wanted = kTextCell * length + 2 * kTextCell;
    if (autosize && wanted > this->w) this->w = wanted;
  }
  if (autosize) this->h = kTextCell * std::min<std::int32_t>(itemCount, kMaxMenuRows);
  Refill();
}

void MenuWindow::Refill() {
  std::size_t item = topItem;
  for (std::int32_t row = 0; row < Rows(); ++row) {
    if (item < items->size()) {
      AddLine((*items)[item]);
      ++item;
    } else {
      AddLine("");
    }
  }
}

bool MenuWindow::MoveDown() {
  bool moved = selected + 1 < itemCount;
  if (moved) {
    selected = static_cast<std::uint16_t>(selected + 1);
    if (selected > topItem + Rows() - 1) topItem = static_cast<std::uint16_t>(topItem + 1);
  }
  Refill();
  return moved;
}

bool MenuWindow::MoveUp() {
  bool moved = selected != 0;
  if (moved) {
    selected = static_cast<std::uint16_t>(selected - 1);
    if (topItem > selected) topItem = static_cast<std::uint16_t>(topItem - 1);
  }
  Refill();
  return moved;
}

void MenuWindow::Draw() {
  TextWindow::Draw();
  std::int64_t markerX = std::int64_t{screenX} + w - kTextCell;
  if (topItem != 0 && MarkersLit(frameCounter)) {
    DrawMarker(markerX, screenY, kCharMoreAbove);
  }
  // The rows in view; the same as h div 8 for every window whose rows the
  // ring can hold.
  if (itemCount > topItem + Rows() && MarkersLit(frameCounter)) {
    DrawMarker(markerX, std::int64_t{screenY} + h - kTextCell, kCharMoreBelow);
  }
  DrawMarker(screenX, std::int64_t{screenY} + kTextCell * (selected - topItem), kCharCursor);
}

void DrawWallpaper(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   const Skin& skin) {
  if (!skin.wallpaper || skin.wallpaper->size() == 0) return;
  // The interior, as far as it lies inside the clip rectangle in force.
  std::int32_t minX = std::max<std::int32_t>(ClipRect.MinX, x1);
  std::int32_t maxX = std::min<std::int32_t>(ClipRect.MaxX, x2);
  std::int32_t minY = std::max<std::int32_t>(ClipRect.MinY, y1);
  std::int32_t maxY = std::min<std::int32_t>(ClipRect.MaxY, y2);
  if (minX > maxX || minY > maxY) return;
  SavedClipRect saved;
  ClipRect.MinX = static_cast<std::int16_t>(minX);
  ClipRect.MaxX = static_cast<std::int16_t>(maxX);
  ClipRect.MinY = static_cast<std::int16_t>(minY);
  ClipRect.MaxY = static_cast<std::int16_t>(maxY);
  const Image& tile = *skin.wallpaper;
  DrawTiled(GridOffset(x1, minX, tile.width), GridOffset(y1, minY, tile.height), tile);
}

void DrawFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               const Skin& skin) {
  std::int32_t left = skin.left.thickness;
  std::int32_t right = skin.right.thickness;
  std::int32_t top = skin.top.thickness;
  std::int32_t bottom = skin.bottom.thickness;
  // The sides run from y1 down over (y2 - y1) + 3 - bottom pixels, so a
  // bottom edge thicker than 3 pixels keeps them above y2.
  std::int16_t sideLength = ClampScreenCoord(std::int32_t{y2} - y1 + 3 - bottom);
  std::int16_t outerLeft = ClampScreenCoord(std::int32_t{x1} - left);
  std::int16_t spanLength = ClampScreenCoord(std::int32_t{x2} - x1 + left + right);
  DrawVerticalEdge(outerLeft, y1, sideLength, skin.left);
  DrawVerticalEdge(x2, y1, sideLength, skin.right);
  DrawHorizontalEdge(outerLeft, ClampScreenCoord(std::int32_t{y1} - top), spanLength, skin.top);
  DrawHorizontalEdge(outerLeft, y2, spanLength, skin.bottom);
}

void DrawWindowSkin(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    const Skin& skin) {
  DrawWallpaper(x1, y1, x2, y2, skin);
  DrawFrame(x1, y1, x2, y2, skin);
}
