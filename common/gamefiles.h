// Facts of the game's data files that the engine and its tools must agree
// on: the sides of tiles and glyphs, the grid that tile and sprite sheets
// are cut along, the two depths of palette colours, the limits of a map,
// the script functions that name other files of the game, and the voices
// of sound effects that a save can hold.
#pragma once

#include <cstdint>
#include <string_view>

// The files the engine opens by name in the game's folder.
constexpr const char* kFirstMapFile = "MAP1.DEF";   // the map the game starts on
constexpr const char* kSpaceTalkFile = "WHAT.TLK";  // the conversation of Space
constexpr const char* kFontFile = "FONT.BIN";       // the font
constexpr const char* kSkinFileName = "SKIN.SKN";   // the windows' skin, read when it exists

// The script functions whose first argument is a file of the game, which
// deflint follows to the file: the map's definition file that GoToMap
// takes the player to, and the sound files of PlaySound and PlayMusic.
inline constexpr std::string_view kGoToMapName = "GoToMap";
inline constexpr std::string_view kPlaySoundName = "PlaySound";
inline constexpr std::string_view kPlayMusicName = "PlayMusic";

constexpr int kTileSize = 16;  // tiles, map cells and sprites are 16 by 16 pixels
constexpr int kGlyphSide = 8;  // font glyphs are 8 by 8 pixels, one byte a row

// The cutting grid of a tile or sprite sheet: kSheetSlots squares of
// kTileSize pixels, numbered row by row, kSheetPerRow to a row, kSheetGap
// pixels apart, slot 0's top-left pixel at (kSheetLeft, kSheetTop).
constexpr int kSheetLeft = 14;
constexpr int kSheetTop = 9;
constexpr int kSheetPerRow = 18;
constexpr int kSheetGap = 1;
constexpr int kSheetSlots = 198;
constexpr int kSheetStep = kTileSize + kSheetGap;  // from one slot to the next

// The top-left pixel of a slot of the grid.
struct SheetCorner {
  int x, y;
};
constexpr SheetCorner SheetSlotCorner(int slot) {
  return {kSheetLeft + slot % kSheetPerRow * kSheetStep,
          kSheetTop + slot / kSheetPerRow * kSheetStep};
}

// A file's 8-bit colour value as the display's 6-bit one (0..63).
constexpr std::uint8_t SixBitColour(std::uint8_t v) { return static_cast<std::uint8_t>(v >> 2); }
// A 6-bit colour value (its low six bits) spread over 8 bits: 0 stays 0, 63 becomes 255.
constexpr std::uint8_t EightBitColour(std::uint8_t v) {
  v &= 63;
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

constexpr int kMaxLayers = 4;                                   // layers a map may have
constexpr std::uint64_t kMaxMapCells = std::uint64_t{1} << 26;  // largest map the engine holds

constexpr int kMaxEffects = 8;  // sound effects that can play at once
