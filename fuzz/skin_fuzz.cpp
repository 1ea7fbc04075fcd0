// Fuzz target for the skin reader and the windows drawn with its skin: the
// input is a skin file over small pictures of the target's own, and the
// skin then frames windows of every kind at sizes and places chosen from
// the input, among them far off the screen and through narrowed clip
// rectangles. Nothing may be drawn outside the frame, and the clip
// rectangle must always come back as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "deffile/textlist.h"
#include "fuzz/fuzz_support.h"
#include "tools/pcxwrite.h"
#include "ui/skin.h"
#include "ui/window.h"
#include "video/blit.h"

namespace {

constexpr int kWindowsPerInput = 6;
constexpr int kDrawsPerWindow = 3;

// The pictures a skin file may name ("SKIN.PCX", "SKIN" and "TALL.PCX")
// live in a scratch folder of their own; the skin file itself lies one
// folder up, where no name without "/" reaches it.
struct Folders {
  std::filesystem::path pictures;
  std::string skinFile;
};

std::filesystem::path scratchBase;

void RemoveScratch() { std::filesystem::remove_all(scratchBase); }

Folders PrepareFolders() {
  std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("skin_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(base / "pics");
  scratchBase = base;
  std::atexit(RemoveScratch);
  std::uint8_t palette[768] = {};
  std::vector<std::uint8_t> pixels(48 * 32);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 7 * 37);
  WritePcx((base / "pics" / "SKIN.PCX").string(), 48, 32, pixels, palette);
  WritePcx((base / "pics" / "SKIN").string(), 48, 32, pixels, palette);
  WritePcx((base / "pics" / "TALL.PCX").string(), 3, 70, std::vector<std::uint8_t>(3 * 70, 5),
           palette);
  return {base / "pics", (base / "SKIN.SKN").string()};
}

// Mostly near the screen, now and then anywhere at all.
std::int32_t Place(Choices& c) {
  if (c.Next() % 8 == 0) return static_cast<std::int32_t>(c.Next());
  return c.Between(-400, 700);
}

std::int32_t Size(Choices& c) {
  if (c.Next() % 8 == 0) return static_cast<std::int32_t>(c.Next());
  return c.Between(-20, 400);
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "skin_fuzz: %s\n", what);
    std::abort();
  }
}

bool SameClip(const ClipBounds& a, const ClipBounds& b) {
  return a.MinX == b.MinX && a.MaxX == b.MaxX && a.MinY == b.MinY && a.MaxY == b.MaxY;
}

// A clip rectangle inside the frame, as a caller may set before drawing.
void ChooseClip(Choices& c) {
  ResetClipRect();
  if (c.Next() % 2 == 0) return;
  ClipRect.MinX = static_cast<std::int16_t>(c.Between(0, kScreenWidth - 1));
  ClipRect.MaxX = static_cast<std::int16_t>(c.Between(ClipRect.MinX, kScreenWidth - 1));
  ClipRect.MinY = static_cast<std::int16_t>(c.Between(0, kScreenHeight - 1));
  ClipRect.MaxY = static_cast<std::int16_t>(c.Between(ClipRect.MinY, kScreenHeight - 1));
}

// Draws the window a few times with its own class's Draw, checking that
// the clip rectangle comes back each time.
template <typename AnyWindow>
void DrawChecked(AnyWindow& window, Choices& c) {
  window.x = Place(c);
  window.y = Place(c);
  for (int i = 0; i < kDrawsPerWindow; ++i) {
    ChooseClip(c);
    const ClipBounds before = ClipRect;
    window.Draw();
    Require(SameClip(before, ClipRect), "a window draw left the clip rectangle changed");
  }
}

void FillTexts(TextList& list, Choices& c) {
  std::int32_t count = c.Between(0, 40);
  for (std::int32_t i = 0; i < count; ++i) {
    list.emplace_back(std::string(static_cast<std::size_t>(c.Between(0, 60)),
                                  static_cast<char>(c.Between(1, 255))));
  }
}

void DrawOneWindow(const Skin& skin, Choices& c) {
  TextList texts;
  FillTexts(texts, c);
  switch (c.Next() % 3) {
    case 0: {
      FramedWindow window;
      window.skin = &skin;
      window.w = Size(c), window.h = Size(c);
      DrawChecked(window, c);
      break;
    }
    case 1: {
      PagerWindow pager(0, 0, Size(c), Size(c), texts);
      pager.skin = &skin;
      pager.textX = c.Between(-20, 40), pager.textY = c.Between(-20, 40);
      for (std::int32_t pages = c.Between(0, 4); pages > 0; --pages) pager.NextPage();
      DrawChecked(pager, c);
      break;
    }
    default: {
      MenuWindow menu(0, 0, Size(c), Size(c), texts, c.Next() % 2 == 0);
      menu.skin = &skin;
      for (std::int32_t moves = c.Between(0, 50); moves > 0; --moves) {
        if (c.Next() % 3 == 0) menu.MoveUp();
        else menu.MoveDown();
      }
      DrawChecked(menu, c);
      break;
    }
  }
}

void DrawEdges(const Skin& skin, Choices& c) {
  for (const SkinEdge* edge : {&skin.top, &skin.bottom, &skin.left, &skin.right}) {
    ChooseClip(c);
    const ClipBounds before = ClipRect;
    auto x = static_cast<std::int16_t>(Place(c)), y = static_cast<std::int16_t>(Place(c));
    auto length = static_cast<std::int16_t>(Size(c));
    DrawHorizontalEdge(x, y, length, *edge);
    DrawVerticalEdge(x, y, length, *edge);
    Require(SameClip(before, ClipRect), "an edge draw left the clip rectangle changed");
  }
}

// True when a quoted text holds a "/": a picture name with one could reach
// any file of the machine, devices included. Unquoted, "/" is a token of its
// own and names only the root folder, which reading refuses as a folder.
bool MayNameAPath(const std::uint8_t* data, std::size_t size) {
  bool quoted = false;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') quoted = false;
    if (data[i] == '"') quoted = true;
    if (data[i] == '/' && quoted) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folders folders = PrepareFolders();
  if (MayNameAPath(data, size)) return 0;
  std::FILE* f = std::fopen(folders.skinFile.c_str(), "wb");
  Require(f != nullptr && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0,
          "cannot write the skin file");
  static Skin skin;
  try {
    InFolder pictures(folders.pictures);
    LoadSkin(skin, folders.skinFile);
  } catch (const FatalError&) {
    // A picture that cannot be read: the skin keeps what was read before it.
  }
  Choices choices(data, size);
  for (int i = 0; i < kWindowsPerInput; ++i) DrawOneWindow(skin, choices);
  DrawEdges(skin, choices);
  ResetClipRect();
  return 0;
}
