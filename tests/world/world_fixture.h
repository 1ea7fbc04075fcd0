// Test folders for the world: each test runs in a fresh current directory
// where it writes the map definition, cell file, attribute file and tile
// pictures that the map names, and starts from a clean program state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "tools/pcxwrite.h"
#include "video/blit.h"
#include "video/screen.h"
#include "world/actor.h"
#include "world/tilemap.h"

// The colour that fills picture slot i of a sheet written by WriteSheet
// with the given first colour: never 0, so every cut picture is visible.
inline std::uint8_t SlotColour(int first, int slot) {
  return static_cast<std::uint8_t>((first + slot) % 255 + 1);
}

// Runs engine-replay with the arguments in the current folder, its standard
// error into the file (added at its end when `append`); the exit status, or
// -1 when it did not exit.
inline int RunReplay(const std::string& args, const std::string& errFile, bool append = false) {
  return RunCommand("'" BUILD_ROOT "/tools/engine-replay' " + args + (append ? " 2>>" : " 2>") +
                    errFile)
      .status;
}

class WorldFolder : public testing::Test {
 protected:
  void SetUp() override {
    ResetClipRect();
    ScreenBuffer.fill(0);
  }

  static void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // A font whose every glyph is blank, for games that show text.
  static void WriteBlankFont() { WriteText("FONT.BIN", std::string(4 + 256 * 8, '\0')); }
  // A 320x200 tile sheet: the 198 16x16 pictures on the sheet's grid,
  // picture i filled with SlotColour(first, i); colour 0 between them.
  static void WriteSheet(const std::string& name, int first = 0) {
    std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight, 0);
    for (int slot = 0; slot < kSheetSlots; ++slot) {
      SheetCorner corner = SheetSlotCorner(slot);
      for (int y = corner.y; y < corner.y + kTileSize; ++y) {
        for (int x = corner.x; x < corner.x + kTileSize; ++x) {
          pixels[y * kScreenWidth + x] = SlotColour(first, slot);
        }
      }
    }
    std::uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i / 3);
    WritePcx(name, kScreenWidth, kScreenHeight, pixels, palette);
  }
  // The definition as MAP1.DEF with the default tile set beside it, loaded.
  void LoadWorld(const std::string& definition) {
    WriteText("MAP1.DEF", definition);
    if (!std::filesystem::exists("TILES1.PCX")) WriteSheet("TILES1.PCX");
    LoadMap(map_, "MAP1.DEF", controllers_);
  }
  static std::uint8_t Pixel(int x, int y) { return ScreenBuffer[y * kScreenWidth + x]; }

  ControllerRegistry controllers_;  // what LoadWorld binds actors to
  TileMap map_;
  TempFolder folder_{"world"};
  InFolder in_{folder_.path()};
};
