// Helpers of the skin and window tests: pictures made from text, a font
// whose glyphs can be read back from the frame, skin files in a scratch
// folder, and a clean frame and clip rectangle for every test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "deffile/textlist.h"
#include "tests/temp_folder.h"
#include "tools/pcxwrite.h"
#include "ui/skin.h"
#include "video/blit.h"
#include "video/font.h"
#include "video/screen.h"

namespace uitest {

inline int Screen(int x, int y) { return ScreenBuffer[y * kScreenWidth + x]; }

// An image of one colour.
inline std::unique_ptr<Image> Solid(int w, int h, int colour) {
  std::unique_ptr<Image> image = Image::Allocate(w, h);
  std::fill_n(image->pixels(), image->size(), static_cast<std::uint8_t>(colour));
  return image;
}

// A piece of one colour, with no offsets.
inline SkinPiece SolidPiece(int w, int h, int colour) {
  SkinPiece piece;
  piece.image = Solid(w, h, colour);
  return piece;
}

// Glyph n has the bits of n in its top row and nothing else, so the code of
// a character drawn at (x, y) is the top row of its cell read back as bits.
inline void UseCodeFont() {
  FontBuffer.fill(0);
  for (int n = 0; n < 256; ++n) FontBuffer[kFontHeaderBytes + kGlyphBytes * n] = n;
}

// Reads back `count` characters drawn in the colour with the code font from
// (x, y) on; a cell with no pixel of that colour reads as nothing.
inline std::string ReadText(int x, int y, int count, int colour) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    int code = 0;
    for (int k = 0; k < 8; ++k) {
      int px = x + 8 * i + k;
      if (px >= 0 && px < kScreenWidth && Screen(px, y) == colour) code |= 0x80 >> k;
    }
    if (code != 0) text += static_cast<char>(code);
  }
  return text;
}

// Writes a PCX picture whose pixel (x, y) is f(x, y), with a black palette.
template <typename F>
void WritePicture(const std::string& name, int w, int h, F f) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[y * w + x] = static_cast<std::uint8_t>(f(x, y));
  const std::uint8_t palette[768] = {};
  WritePcx(name, w, h, pixels, palette);
}

// A list of texts, for pagers and menus.
inline void FillList(TextList& list, const std::vector<std::string>& texts) {
  list.assign(texts.begin(), texts.end());
}

// Every test starts from a cleared frame, the full clip rectangle and an
// empty program-wide skin, and checks that the clip rectangle came back.
class UiTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearBuffer(ScreenBuffer);
    ResetClipRect();
    ResetSkin(GlobalSkin);
    UseCodeFont();
  }
  void TearDown() override {
    EXPECT_EQ(ClipRect.MinX, kFullScreenClip.MinX);
    EXPECT_EQ(ClipRect.MaxX, kFullScreenClip.MaxX);
    EXPECT_EQ(ClipRect.MinY, kFullScreenClip.MinY);
    EXPECT_EQ(ClipRect.MaxY, kFullScreenClip.MaxY);
    ResetClipRect();
    ResetSkin(GlobalSkin);
  }
};

// A scratch folder that is the working directory while it exists, as the
// engine's data folder is; removed afterwards.
class ScratchFolder {
 public:
  std::string File(const std::string& name) const { return folder_ / name; }
  void Write(const std::string& name, const std::string& text) const { folder_.Write(name, text); }

 private:
  TempFolder folder_{"ui_test"};
  InFolder in_{folder_.path()};
};

}  // namespace uitest
