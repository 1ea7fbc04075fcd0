// The sharp scaler on frames of one-pixel lines and random frames, at
// window sizes with and without whole-number ratios.
#include "platform/sdl/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::SharpScaler;
using platform::ViewRect;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kLine = 0xFF8005;  // channels unequal, so a swap shows
constexpr int kLinePeriod = 3;             // a line on every third row or column

std::vector<std::uint32_t> Scale(const std::vector<std::uint8_t>& frame,
                                 const std::vector<std::uint32_t>& colours, int w, int h) {
  SharpScaler scaler;
  scaler.Resize(w, h);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * h, 0xDEADBEEF);
  scaler.Draw(frame.data(), colours.data(), picture.data(), w);
  return picture;
}

// Colour 1 on every third row (across) or column (down), 0 elsewhere.
std::vector<std::uint8_t> LineFrame(bool rows) {
  std::vector<std::uint8_t> frame(platform::kFrameBytes);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      frame[y * kScreenWidth + x] = (rows ? y : x) % kLinePeriod == 0;
  return frame;
}

int Channel(std::uint32_t c, int i) { return static_cast<int>(c >> (8 * i) & 0xFF); }

// How much of the line colour a pixel holds, 0 to 1, from its strongest
// channel; the other channels must be in the same proportion.
double LineShare(std::uint32_t c) {
  double share = Channel(c, 2) / 255.0;
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(Channel(c, i), share * Channel(kLine, i), 1.0) << std::hex << c;
  return share;
}

struct Line {
  double cover = 0;  // picture pixels' worth of line colour
  int solid = 0;     // pixels exactly the line colour
};

// The lines met along one profile of the picture, in order.
std::vector<Line> Lines(const std::vector<std::uint32_t>& profile) {
  std::vector<Line> lines;
  bool inside = false;
  for (std::uint32_t c : profile) {
    if (c == kBlack) {
      inside = false;
      continue;
    }
    if (!inside) lines.emplace_back();
    inside = true;
    lines.back().cover += LineShare(c);
    lines.back().solid += c == kLine;
  }
  return lines;
}

class LineFrames : public testing::TestWithParam<std::array<int, 2>> {};

// Every frame line comes out the same width to within one picture pixel,
// exactly coloured in its middle and exactly black between the lines;
// nearest-neighbour scaling would give lines of 3 and 4 pixels at 720.
TEST_P(LineFrames, EveryLineEquallyWide) {
  auto [w, h] = GetParam();
  std::vector<std::uint32_t> colours(256, 0x123456);
  colours[0] = kBlack;
  colours[1] = kLine;
  for (bool rows : {true, false}) {
    std::vector<std::uint32_t> picture = Scale(LineFrame(rows), colours, w, h);
    int length = rows ? h : w, across = rows ? w : h;
    double expected = static_cast<double>(length) / (rows ? kScreenHeight : kScreenWidth);
    for (int k = 0; k < across; ++k) {
      std::vector<std::uint32_t> profile(length);
      for (int i = 0; i < length; ++i) profile[i] = rows ? picture[i * w + k] : picture[k * w + i];
      std::vector<Line> lines = Lines(profile);
      ASSERT_EQ(lines.size(),
                ((rows ? kScreenHeight : kScreenWidth) + kLinePeriod - 1) / kLinePeriod)
          << w << "x" << h << (rows ? " rows" : " columns") << " at " << k;
      auto [thin, thick] =
          std::minmax_element(lines.begin(), lines.end(),
                              [](const Line& a, const Line& b) { return a.solid < b.solid; });
      EXPECT_LE(thick->solid - thin->solid, 1) << w << "x" << h;
      // Nearest neighbour is off by up to 0.6 of a pixel; linear filtering of
      // the enlarged frame keeps within 0.2.
      for (const Line& line : lines) EXPECT_NEAR(line.cover, expected, 0.25) << w << "x" << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LineFrames,
    testing::Values(std::array{960, 720}, std::array{320, 240}, std::array{400, 300},
                    std::array{1024, 768}, std::array{1440, 1080}, std::array{333, 250},
                    std::array{960, 600}, std::array{1280, 960}, std::array{2000, 1500}),
    [](const testing::TestParamInfo<std::array<int, 2>>& info) {
      return std::to_string(info.param[0]) + "x" + std::to_string(info.param[1]);
    });

// A plain form of the same picture: the enlarged frame built in full and
// sampled linearly in floating point.
std::vector<double> Reference(const std::vector<std::uint8_t>& frame,
                              const std::vector<std::uint32_t>& colours, int w, int h,
                              int channel) {
  int sx = (w + kScreenWidth - 1) / kScreenWidth, sy = (h + kScreenHeight - 1) / kScreenHeight;
  int ew = kScreenWidth * sx, eh = kScreenHeight * sy;
  auto enlarged = [&](int x, int y) {
    x = std::clamp(x, 0, ew - 1);
    y = std::clamp(y, 0, eh - 1);
    return Channel(colours[frame[(y / sy) * kScreenWidth + x / sx]], channel);
  };
  std::vector<double> out(static_cast<std::size_t>(w) * h);
  for (int j = 0; j < h; ++j) {
    double v = std::max(0.0, (j + 0.5) * eh / h - 0.5);
    int y0 = static_cast<int>(v);
    for (int i = 0; i < w; ++i) {
      double u = std::max(0.0, (i + 0.5) * ew / w - 0.5);
      int x0 = static_cast<int>(u);
      double fu = u - x0, fv = v - y0;
      double top = enlarged(x0, y0) * (1 - fu) + enlarged(x0 + 1, y0) * fu;
      double bottom = enlarged(x0, y0 + 1) * (1 - fu) + enlarged(x0 + 1, y0 + 1) * fu;
      out[static_cast<std::size_t>(j) * w + i] = top * (1 - fv) + bottom * fv;
    }
  }
  return out;
}

TEST(SharpScaler, MatchesTheEnlargedFrameSampledLinearly) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> frame(platform::kFrameBytes);
  for (auto& p : frame) p = static_cast<std::uint8_t>(random());
  std::vector<std::uint32_t> colours(256);
  for (auto& c : colours) c = random() & 0xFFFFFF;
  for (auto [w, h] :
       {std::array{960, 720}, std::array{341, 256}, std::array{1440, 1080}, std::array{200, 150}}) {
    std::vector<std::uint32_t> picture = Scale(frame, colours, w, h);
    for (int channel = 0; channel < 3; ++channel) {
      std::vector<double> reference = Reference(frame, colours, w, h, channel);
      int off = 0;
      for (std::size_t i = 0; i < picture.size(); ++i)
        off += std::abs(Channel(picture[i], channel) - reference[i]) > 2.5;
      EXPECT_EQ(off, 0) << w << "x" << h << " channel " << channel;
    }
  }
}

// At whole multiples every picture pixel is a frame pixel's colour, and the
// rows of the destination outside the picture's width are left alone.
TEST(SharpScaler, WholeMultiplesAreBlocksOfExactColours) {
  std::vector<std::uint8_t> frame(platform::kFrameBytes);
  for (int i = 0; i < platform::kFrameBytes; ++i)
    frame[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  std::vector<std::uint32_t> colours(256);
  for (int i = 0; i < 256; ++i) colours[i] = 0x010203u * i;
  SharpScaler scaler;
  scaler.Resize(960, 800);
  constexpr int kPitch = 970;
  std::vector<std::uint32_t> picture(kPitch * 800, 0xDEADBEEF);
  scaler.Draw(frame.data(), colours.data(), picture.data(), kPitch);
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < kPitch; ++x) {
      std::uint32_t want = x < 960 ? colours[frame[(y / 4) * kScreenWidth + x / 3]] : 0xDEADBEEF;
      ASSERT_EQ(picture[y * kPitch + x], want) << x << "," << y;
    }
}

struct ViewCase {
  int w, h;
  ViewRect aspect, square;
};

TEST(SharpScaler, PictureAreasAreCentredInTheWindow) {
  const ViewCase cases[] = {
      {960, 720, {0, 0, 960, 720}, {0, 60, 960, 600}},
      {1920, 1080, {240, 0, 1440, 1080}, {160, 40, 1600, 1000}},
      {800, 720, {0, 60, 800, 600}, {80, 160, 640, 400}},
      {961, 721, {0, 0, 961, 720}, {0, 60, 960, 600}},
      {200, 200, {0, 25, 200, 150}, {0, 37, 200, 125}},
      {1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}},
  };
  for (const ViewCase& c : cases) {
    for (auto [got, want] : {std::pair{platform::AspectView(c.w, c.h), c.aspect},
                             std::pair{platform::SquarePixelView(c.w, c.h), c.square}}) {
      EXPECT_EQ((std::array{got.x, got.y, got.w, got.h}),
                (std::array{want.x, want.y, want.w, want.h}))
          << c.w << "x" << c.h;
    }
  }
}

}  // namespace
