// The transparent clipped blit, the tiling fill, and cutting pictures.
#include "video/blit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "common/fatal.h"
#include "common/gamefiles.h"

ClipBounds ClipRect = kFullScreenClip;

namespace {

constexpr int kMaxSide = 65535;  // widest and tallest picture an Image can hold

// Pixels handled at once by the row blend.
using Pixels16 = std::uint8_t __attribute__((vector_size(16)));
using Pixels8 = std::uint8_t __attribute__((vector_size(8)));
using Pixels4 = std::uint8_t __attribute__((vector_size(4)));

// A group of frame pixels blended with the source: each frame byte keeps
// its value exactly under the source's zero bytes and takes the source byte
// elsewhere. Only reads; Store writes the group back.
template <typename Pixels>
inline Pixels Blended(const std::uint8_t* dst, const std::uint8_t* src) {
  Pixels s, d;
  std::memcpy(&s, src, sizeof s);
  std::memcpy(&d, dst, sizeof d);
  Pixels keep = reinterpret_cast<Pixels>(s == 0);
  return (d & keep) | (s & ~keep);
}

template <typename Pixels>
inline void Store(std::uint8_t* dst, Pixels p) {
  std::memcpy(dst, &p, sizeof p);
}

// Two groups that may overlap, both read before either is written: the
// overlapping bytes get the same value from both, and no read waits for a
// write it half overlaps.
template <typename Pixels>
inline void BlendTwo(std::uint8_t* dst, const std::uint8_t* src, int second) {
  Pixels a = Blended<Pixels>(dst, src), b = Blended<Pixels>(dst + second, src + second);
  Store(dst, a);
  Store(dst + second, b);
}

// Blends n pixels of a row, n 16 or more: groups of sixteen, the last one
// overlapping its neighbour where n is not a multiple of sixteen.
inline void BlendWideRow(std::uint8_t* dst, const std::uint8_t* src, int n) {
  Pixels16 last = Blended<Pixels16>(dst + n - 16, src + n - 16);
  for (int i = 0; i + 16 <= n; i += 16) Store(dst + i, Blended<Pixels16>(dst + i, src + i));
  Store(dst + n - 16, last);
}

// Applies blend(dst, src) to `rows` rows, the source advancing by `stride`
// and the frame by one screen row.
template <typename Blend>
inline void EachRow(std::uint8_t* dst, const std::uint8_t* src, int stride, int rows, Blend blend) {
  for (int r = 0; r < rows; ++r, src += stride, dst += kScreenWidth) blend(dst, src);
}

// Blends a rectangle of n columns: the way of blending a row is chosen once
// for all rows. Sixteen or more columns take groups of sixteen; below that
// two overlapping groups of eight or four; one by one below four.
void BlendRect(std::uint8_t* dst, const std::uint8_t* src, int stride, int n, int rows) {
  if (n == 16) {
    EachRow(dst, src, stride, rows,
            [](std::uint8_t* d, const std::uint8_t* s) { Store(d, Blended<Pixels16>(d, s)); });
  } else if (n > 16) {
    EachRow(dst, src, stride, rows,
            [n](std::uint8_t* d, const std::uint8_t* s) { BlendWideRow(d, s, n); });
  } else if (n >= 8) {
    EachRow(dst, src, stride, rows,
            [n](std::uint8_t* d, const std::uint8_t* s) { BlendTwo<Pixels8>(d, s, n - 8); });
  } else if (n >= 4) {
    EachRow(dst, src, stride, rows,
            [n](std::uint8_t* d, const std::uint8_t* s) { BlendTwo<Pixels4>(d, s, n - 4); });
  } else {
    EachRow(dst, src, stride, rows, [n](std::uint8_t* d, const std::uint8_t* s) {
      for (int i = 0; i < n; ++i) {
        if (s[i] != 0) d[i] = s[i];
      }
    });
  }
}

// A whole uncut tile: every row one group at a fixed distance from the
// first, the loop unrolled so that no counter or pointer moves.
inline void BlendWholeTile(std::uint8_t* dst, const std::uint8_t* src) {
#pragma GCC unroll 16
  for (int r = 0; r < kTileSize; ++r) {
    Store(dst + r * kScreenWidth, Blended<Pixels16>(dst + r * kScreenWidth, src + r * kTileSize));
  }
}

// The part of ClipRect that lies on the frame.
ClipBounds Visible() {
  return {std::max<std::int16_t>(ClipRect.MinX, 0),
          std::min<std::int16_t>(ClipRect.MaxX, kScreenWidth - 1),
          std::max<std::int16_t>(ClipRect.MinY, 0),
          std::min<std::int16_t>(ClipRect.MaxY, kScreenHeight - 1)};
}

// The visible columns (or rows) of an image of `size` pixels placed at
// `at` within the inclusive bounds lo..hi: the first source index, the
// first screen index and the count, which is 0 or less when none is visible.
struct Cut {
  int source, screen, count;
};

Cut CutSpan(int at, int size, int lo, int hi) {
  Cut c{0, at, size};
  if (c.screen < lo) {
    c.source = lo - at;
    c.count -= c.source;
    c.screen = lo;
  }
  if (c.screen + c.count - 1 > hi) c.count = hi - c.screen + 1;
  return c;
}

// Draws the part of the image inside `clip`, a rectangle on the frame.
void DrawClipped(int x, int y, const Image& image, const ClipBounds& clip) {
  int w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  if (x + w <= clip.MinX || x > clip.MaxX || y + h <= clip.MinY || y > clip.MaxY) return;
  Cut cols = CutSpan(x, w, clip.MinX, clip.MaxX);
  Cut rows = CutSpan(y, h, clip.MinY, clip.MaxY);
  if (cols.count <= 0 || rows.count <= 0) return;
  const std::uint8_t* src = image.pixels() + std::size_t(rows.source) * w + cols.source;
  std::uint8_t* dst = ScreenBuffer.data() + rows.screen * kScreenWidth + cols.screen;
  BlendRect(dst, src, w, cols.count, rows.count);
}

// DrawSprite at a position that may lie beyond the 16-bit range. A tile
// wholly inside the clip, the common case of a map frame, needs no cuts.
void DrawSpriteAt(int x, int y, const Image& image) {
  ClipBounds clip = Visible();
  if (image.width == kTileSize && image.height == kTileSize && x >= clip.MinX &&
      x + kTileSize - 1 <= clip.MaxX && y >= clip.MinY && y + kTileSize - 1 <= clip.MaxY) {
    BlendWholeTile(ScreenBuffer.data() + y * kScreenWidth + x, image.pixels());
    return;
  }
  DrawClipped(x, y, image, clip);
}

// Brings a tiling offset into one period at or before the clip edge:
// the result lies in -period..0.
int OnePeriod(int offset, int period) {
  if (offset < 0) return -(-offset % period);
  if (offset > 0) return offset % period - period;
  return 0;
}

// Pixels from a to b inclusive, 0 for a reversed range, at most kMaxSide.
std::uint16_t Extent(int a, int b) {
  return static_cast<std::uint16_t>(std::clamp(b - a + 1, 0, kMaxSide));
}

// Fills the destination, already sized, from the source rectangle whose
// top-left pixel is (left, top); pixels outside the source stay colour 0.
void CopyFrom(const Image& source, int left, int top, Image& destination) {
  std::fill_n(destination.pixels(), destination.size(), std::uint8_t{0});
  int firstCol = std::max(0, -left), endCol = std::min<int>(destination.width, source.width - left);
  int firstRow = std::max(0, -top), endRow = std::min<int>(destination.height, source.height - top);
  if (firstCol >= endCol) return;
  for (int j = firstRow; j < endRow; ++j) {
    const std::uint8_t* from =
        source.pixels() + std::size_t(top + j) * source.width + std::size_t(left + firstCol);
    std::memcpy(destination.pixels() + std::size_t(j) * destination.width + firstCol, from,
                std::size_t(endCol - firstCol));
  }
}

// CutImage of a width x height rectangle at (left, top), in full int range.
void CutAt(const Image& source, int left, int top, std::uint16_t width, std::uint16_t height,
           std::unique_ptr<Image>& out) {
  std::unique_ptr<Image> piece;
  try {
    piece = Image::Allocate(width, height);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                     " pixels cut from a larger one");
  }
  CopyFrom(source, left, top, *piece);
  out = std::move(piece);
}

}  // namespace

void ResetClipRect() { ClipRect = kFullScreenClip; }

void DrawSprite(std::int16_t x, std::int16_t y, const Image& image) { DrawSpriteAt(x, y, image); }

void DrawTiled(std::int16_t dx, std::int16_t dy, const Image& image) {
  int w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  int left = ClipRect.MinX + OnePeriod(dx, w);
  int top = ClipRect.MinY + OnePeriod(dy, h);
  int columns = (ClipRect.MaxX - left - 1) / w + 2;
  int rows = (ClipRect.MaxY - top - 1) / h + 2;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) DrawSpriteAt(left + i * w, top + j * h, image);
  }
}

void CopyRect(const Image& source, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2, Image& destination) {
  std::uint16_t width = Extent(x1, x2), height = Extent(y1, y2);
  if (std::size_t{width} * height > destination.size()) {
    throw FatalError("cannot copy a " + std::to_string(width) + "x" + std::to_string(height) +
                     " rectangle into a picture of " + std::to_string(destination.size()) +
                     " pixels");
  }
  destination.Shrink(width, height);
  CopyFrom(source, x1, y1, destination);
}

void CutImage(const Image& source, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2, std::unique_ptr<Image>& out) {
  CutAt(source, x1, y1, Extent(x1, x2), Extent(y1, y2), out);
}

void CutFrames(const Image& sheet, std::int16_t x0, std::int16_t y0, std::uint16_t frameWidth,
               std::uint16_t frameHeight, std::uint16_t framesPerRow, std::uint8_t gapX,
               std::uint8_t gapY, std::uint16_t first, std::uint16_t count, FrameTable& table) {
  if (framesPerRow == 0) return;
  int stepX = frameWidth + gapX, stepY = frameHeight + gapY;
  int end = std::min<int>(first + count, kFrameTableSize);
  for (int i = 0; first + i < end; ++i) {
    int left = x0 + (i % framesPerRow) * stepX;
    int top = y0 + (i / framesPerRow) * stepY;
    CutAt(sheet, left, top, frameWidth, frameHeight, table[first + i]);
  }
}
