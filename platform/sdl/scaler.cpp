// Sharp scaling: whole steps up, linear filtering down.
#include "platform/sdl/scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kWeightOne = 256;  // a weight of one whole pixel (a Tap's scale)
constexpr int kAspectWide = 4, kAspectHigh = 3;

// The two pixels mixed, b weighing weight out of kWeightOne, each 8-bit
// channel on its own: two channels at a time in the spare bits between them.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
  constexpr std::uint32_t kEven = 0x00FF00FF;
  auto keep = static_cast<std::uint32_t>(kWeightOne - weight);
  auto take = static_cast<std::uint32_t>(weight);
  std::uint32_t even = ((a & kEven) * keep + (b & kEven) * take) >> 8;
  std::uint32_t odd = ((a >> 8) & kEven) * keep + ((b >> 8) & kEven) * take;
  return (even & kEven) | (odd & ~kEven);
}

ViewRect Centred(int w, int h, int vw, int vh) {
  vw = std::max(vw, 1);
  vh = std::max(vh, 1);
  return ViewRect{(w - vw) / 2, (h - vh) / 2, vw, vh};
}

}  // namespace

ViewRect AspectView(int w, int h) {
  if (w * kAspectHigh >= h * kAspectWide) return Centred(w, h, h * kAspectWide / kAspectHigh, h);
  return Centred(w, h, w, w * kAspectHigh / kAspectWide);
}

ViewRect SquarePixelView(int w, int h) {
  int scale = std::min(w / kScreenWidth, h / kScreenHeight);
  if (scale > 0) return Centred(w, h, scale * kScreenWidth, scale * kScreenHeight);
  int vw = std::min(w, h * kScreenWidth / kScreenHeight);
  return Centred(w, h, vw, vw * kScreenHeight / kScreenWidth);
}

// The frame's pixels repeated `step` times make an enlarged line of
// frameSize * step pixels; picture pixel j samples it linearly at its
// centre, (j + 1/2) * enlarged / pictureSize. Between the centres of two
// enlarged pixels of the same frame pixel the sample is that pixel exactly;
// only across a frame pixel's edge are two blended.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int frameSize, int pictureSize) {
  int step = std::max(1, (pictureSize + frameSize - 1) / frameSize);
  long long enlarged = static_cast<long long>(frameSize) * step;
  long long twice = 2LL * pictureSize;  // positions are counted in 1/twice
  std::vector<Tap> taps(pictureSize);
  for (int j = 0; j < pictureSize; ++j) {
    // The sample's distance past the centre of enlarged pixel `left`.
    long long position = std::max(0LL, (2LL * j + 1) * enlarged - pictureSize);
    long long left = position / twice;
    long long fraction = position % twice;
    int weight = static_cast<int>((fraction * kWeightOne + twice / 2) / twice);
    bool edge = (left + 1) % step == 0 && left + 1 < enlarged;
    Tap& tap = taps[j];
    tap.source = static_cast<int>(left / step);
    if (edge && weight == kWeightOne) ++tap.source;
    tap.weight = edge && weight < kWeightOne ? weight : 0;
  }
  return taps;
}

void SharpScaler::Resize(int w, int h) {
  columns_ = Taps(kScreenWidth, std::max(w, 1));
  rows_ = Taps(kScreenHeight, std::max(h, 1));
  for (auto& line : lines_) line.resize(columns_.size());
}

// Frame row `row` scaled across, kept while the rows around it are drawn.
const std::uint32_t* SharpScaler::Line(const std::uint8_t* frame, const std::uint32_t* colours,
                                       int row) {
  std::vector<std::uint32_t>& line = lines_[row & 1];
  if (lineRow_[row & 1] == row) return line.data();
  const std::uint8_t* src = frame + row * kScreenWidth;
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const Tap& tap = columns_[x];
    std::uint32_t c = colours[src[tap.source]];
    line[x] = tap.weight == 0 ? c : Blend(c, colours[src[tap.source + 1]], tap.weight);
  }
  lineRow_[row & 1] = row;
  return line.data();
}

// Rows of the picture inside a frame row are copies of its scaled line;
// only the rows across a frame row's edge are blended.
void SharpScaler::Draw(const std::uint8_t* frame, const std::uint32_t* colours, std::uint32_t* dst,
                       int pitch) {
  lineRow_[0] = lineRow_[1] = -1;
  std::size_t width = columns_.size();
  for (const Tap& tap : rows_) {
    const std::uint32_t* top = Line(frame, colours, tap.source);
    if (tap.weight == 0) {
      std::memcpy(dst, top, width * sizeof *dst);
    } else {
      const std::uint32_t* bottom = Line(frame, colours, tap.source + 1);
      for (std::size_t x = 0; x < width; ++x) dst[x] = Blend(top[x], bottom[x], tap.weight);
    }
    dst += pitch;
  }
}

}  // namespace platform
