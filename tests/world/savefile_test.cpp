// The saved-game file: every kind of value written and read back exactly,
// and damaged files refused with their reason.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "world/savefile.h"

namespace {

std::string AllBytes() {
  std::string text;
  for (int i = 0; i < 128; ++i) text += static_cast<char>(i * 2 + 1);
  return text;
}

// Two maps, one with changed cells, a hidden walker mid-route and every
// awkward text and number.
SaveData Sample() {
  SaveData save;
  save.current = "MAP2.DEF";
  save.tickPhase = 65535;
  save.muted = true;
  save.cameraX = -151;
  save.cameraY = 2147483647;
  save.putAt = SavedPlace{32, -16, 1};
  save.move = SavedMove{"MAP1.DEF", {144, 96, 255}};
  save.lastResult = MakeText("say \"hi\" // not a comment \\ back");
  save.variables = {{"quote", MakeText("a\"b\\c//d")},
                    {"digits", MakeNumber(0.1 + 0.2)},
                    {"negzero", MakeNumber(-0.0)},
                    {"nan", MakeNumber(std::bit_cast<double>(std::uint64_t{0x7ff8000000000123}))},
                    {"bytes", MakeText(AllBytes())},
                    {std::string(64, 'n'), MakeText("")}};
  SavedMap first;
  first.file = "MAP1.DEF";
  first.width = 3;
  first.height = 2;
  first.layers = 2;
  first.visible = {1, 0, 1, 0};
  first.cells = std::vector<std::uint8_t>{1, 1, 1, 255, 0, 0, 7, 7, 7, 7, 7, 8};
  SavedActor walker;
  walker.place = {37, 48, 1};
  walker.dx = 1;
  walker.frame = 7;
  walker.facing = 6;
  walker.stepCount = -2147483647 - 1;
  walker.vars = {3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -9};
  walker.shown = 0;
  first.actors = {walker, SavedActor{}};
  first.anims[2] = {1, 3, std::uint8_t{197}};
  SavedMap second;
  second.file = "MAP2.DEF";
  second.width = 1;
  second.height = 1;
  second.layers = 1;
  save.maps = {first, second};
  return save;
}

void ExpectSameValue(const ScriptValue& a, const ScriptValue& b) {
  EXPECT_EQ(a.kind, b.kind);
  if (a.kind == kTextValue) EXPECT_EQ(a.text.view(), b.text.view());
  else EXPECT_EQ(std::bit_cast<std::uint64_t>(a.number), std::bit_cast<std::uint64_t>(b.number));
}

TEST(SaveFile, EveryKindOfStateReadsBackExactly) {
  SaveData save = Sample();
  std::string text = WriteSaveText(save);
  EXPECT_TRUE(text.starts_with("EngineSave 1\n"));
  EXPECT_EQ(text.find("//"), std::string::npos);
  SaveReadResult read = ReadSaveText(text);
  ASSERT_TRUE(read.data) << read.fault.reason;
  const SaveData& back = *read.data;
  EXPECT_EQ(back.current, save.current);
  EXPECT_EQ(back.tickPhase, save.tickPhase);
  EXPECT_TRUE(back.muted);
  EXPECT_EQ(back.cameraX, save.cameraX);
  EXPECT_EQ(back.cameraY, save.cameraY);
  ASSERT_TRUE(back.putAt && back.move);
  EXPECT_EQ(back.putAt->y, -16);
  EXPECT_EQ(back.move->file, "MAP1.DEF");
  EXPECT_EQ(back.move->place.layer, 255);
  ExpectSameValue(back.lastResult, save.lastResult);
  ASSERT_EQ(back.variables.size(), save.variables.size());
  for (std::size_t i = 0; i < save.variables.size(); ++i) {
    EXPECT_EQ(back.variables[i].name, save.variables[i].name);
    ExpectSameValue(back.variables[i].value, save.variables[i].value);
  }
  ASSERT_EQ(back.maps.size(), 2u);
  EXPECT_EQ(back.maps[0].cells, save.maps[0].cells);
  EXPECT_FALSE(back.maps[1].cells);
  EXPECT_EQ(back.maps[0].visible, save.maps[0].visible);
  ASSERT_EQ(back.maps[0].actors.size(), 2u);
  const SavedActor& walker = back.maps[0].actors[0];
  EXPECT_EQ(walker.place.x, 37);
  EXPECT_EQ(walker.dx, 1);
  EXPECT_EQ(walker.stepCount, -2147483647 - 1);
  EXPECT_EQ(walker.vars, save.maps[0].actors[0].vars);
  EXPECT_EQ(walker.shown, 0);
  EXPECT_EQ(back.maps[0].anims[2].current, 1u);
  EXPECT_EQ(back.maps[0].anims[2].countdown, 3);
  EXPECT_EQ(back.maps[0].anims[2].shows, 197);
  EXPECT_FALSE(back.maps[0].anims[3].shows);
  EXPECT_EQ(WriteSaveText(back), text);
}

TEST(SaveFile, TextsKeepEveryByteAndNumbersTheirBits) {
  EXPECT_EQ(EncodeSaveText("a\"b\\c//d e"), "\"a\\22b\\5cc\\2f\\2fd\\20e\"");
  EXPECT_EQ(EncodeSaveNumber(1.0), "3ff0000000000000");
  EXPECT_EQ(EncodeSaveNumber(-0.0), "8000000000000000");
}

// The sample's text with one change: the first occurrence of `from`
// becomes `to`.
std::string Changed(const std::string& from, const std::string& to) {
  std::string text = WriteSaveText(Sample());
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The text with every line end a carriage return and a line feed.
std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

struct Damage {
  const char* name;
  std::string text;
  const char* message;
  const char* reason;  // a part of the whole reason
};

TEST(SaveFile, DamagedFilesAreRefusedWithTheirReason) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  const Damage cases[] = {
      {"empty", "", "The save is damaged.", "the file ends early"},
      {"binary", binary, "The save is damaged.", "line 1"},
      {"not a save", "#map\n", "The save is damaged.", "\"EngineSave\" expected"},
      {"older version", Changed("EngineSave 1", "EngineSave 0"), "The save is of an older version.",
       "version 0"},
      {"newer version", Changed("EngineSave 1", "EngineSave 2"), "The save is of a newer version.",
       "version 2"},
      {"run past the map", Changed("Runs 3x1", "Runs 4x1"), "The save is damaged.",
       "past the map's end"},
      {"runs short", Changed("1x8", "1x8 1x8"), "The save is damaged.", "past the map's end"},
      {"cell past 255", Changed("1x255", "1x256"), "The save is damaged.", "out of range"},
      {"huge number", Changed("TickPhase 65535", "TickPhase 99999999999999999999999"),
       "The save is damaged.", "not a whole number"},
      {"layer past the map", Changed("Size 3 2 2", "Size 3 2 5"), "The save is damaged.",
       "out of range 1 to 4"},
      {"place past 32 bits", Changed("Actor 37 48", "Actor 37 2147483648"), "The save is damaged.",
       "out of range"},
      {"unknown current map", Changed("Map \"MAP2.DEF\"", "Map \"MAP9.DEF\""),
       "The save is damaged.", "has no block"},
      {"text too long", Changed("t\"\"", "t\"" + std::string(129, 'x') + "\""),
       "The save is damaged.", "longer than 128"},
      {"bad escape", Changed("\\22", "\\2g"), "The save is damaged.", "bad escape"},
      {"comment marker", Changed("\\2f\\2f", "//"), "The save is damaged.", "must be escaped"},
      {"same map twice", Changed("#map \"MAP2.DEF\"", "#map \"MAP1.DEF\""), "The save is damaged.",
       "twice"},
      {"same map under another spelling",
       Changed("#map \"MAP2.DEF\"", "#map \"sub\\2f..\\2f\\2f.\\2fMAP1.DEF\""),
       "The save is damaged.", "twice"},
      {"map outside the folder", Changed("#map \"MAP2.DEF\"", "#map \"\\2fetc\\2fpasswd\""),
       "The save is damaged.", "the map \"\\2fetc\\2fpasswd\" lies outside the game folder"},
      {"move outside the folder", Changed("Move \"MAP1.DEF\"", "Move \"\\2fetc\\2fpasswd\""),
       "The save is damaged.", "lies outside the game folder"},
      {"move above the folder", Changed("Move \"MAP1.DEF\"", "Move \"a\\2f..\\2f..\\2fMAP1.DEF\""),
       "The save is damaged.", "lies outside the game folder"},
      {"current map outside the folder", Changed("Map \"MAP2.DEF\"", "Map \"..\\2fMAP2.DEF\""),
       "The save is damaged.", "lies outside the game folder"},
      {"no end of line", WriteSaveText(Sample()) + "#map", "The save is damaged.", "no end"},
      {"muted neither 0 nor 1", Changed("Muted 1", "Muted 2"), "The save is damaged.",
       "out of range"},
      // Bytes of the file that a reason quotes are shown as the save
      // writes them in its texts.
      {"line ends of CR LF", CrLf(WriteSaveText(Sample())), "The save is damaged.",
       "line 1: \"1\\0d\" is not a whole number"},
      {"control byte in a key", Changed("#game", "#ga\x1bme"), "The save is damaged.",
       "line 2: \"#game\" expected, \"#ga\\1bme\" found"},
  };
  for (const Damage& c : cases) {
    SaveReadResult read = ReadSaveText(c.text);
    EXPECT_FALSE(read.data) << c.name;
    EXPECT_EQ(EnglishText(read.fault.message), c.message) << c.name;
    EXPECT_NE(read.fault.reason.find(c.reason), std::string::npos)
        << c.name << ": " << read.fault.reason;
  }
}

// The engine writes every place an actor can reach, and reads it back.
TEST(SaveFile, PlacesAtTheEndsOf32BitsReadBack) {
  SaveData save = Sample();
  save.maps[0].actors[0].place = {2147483647, -2147483647 - 1, 255};
  save.putAt = SavedPlace{-2147483647 - 1, 2147483647, 0};
  save.move->place = {2000000000, -2000000000, 3};
  SaveReadResult read = ReadSaveText(WriteSaveText(save));
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_EQ(read.data->maps[0].actors[0].place, save.maps[0].actors[0].place);
  EXPECT_EQ(read.data->putAt, save.putAt);
  EXPECT_EQ(read.data->move->place, save.move->place);
}

// The current map is found under any spelling of its block's name, and
// named as the block is.
TEST(SaveFile, TheCurrentMapIsItsBlockUnderAnySpelling) {
  SaveReadResult read = ReadSaveText(Changed("Map \"MAP2.DEF\"", "Map \".\\2fMAP2.DEF\""));
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_EQ(read.data->current, "MAP2.DEF");
}

// A save without the "Muted" line, as written before there was sound, is
// read as one with the sound on.
TEST(SaveFile, ASaveWithoutTheMutedLineHasTheSoundOn) {
  SaveReadResult read = ReadSaveText(Changed("    Muted 1\n", ""));
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_FALSE(read.data->muted);
}

TEST(SaveFile, AFileCutAtAnyLineIsRefused) {
  std::string text = WriteSaveText(Sample());
  for (std::size_t at = text.find('\n'); at + 1 < text.size(); at = text.find('\n', at + 1)) {
    SaveReadResult read = ReadSaveText(std::string_view(text).substr(0, at + 1));
    EXPECT_FALSE(read.data) << "cut after byte " << at;
    EXPECT_EQ(EnglishText(read.fault.message), "The save is damaged.");
  }
}

TEST(SaveFile, TheSeedsOfTheFuzzTargetRead) {
  for (const char* name : {"bundled.sav", "twomaps.sav"}) {
    std::ifstream in(std::string(FUZZ_CORPUS "/") + name, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SaveReadResult read = ReadSaveText(text);
    EXPECT_TRUE(read.data) << name << ": " << read.fault.reason;
  }
}

}  // namespace
