// The saved-game file: every kind of value written and read back exactly,
// damaged files refused with their reason, and every map block checked
// against the game's maps before its cells are built.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "fuzz/savefile_game.h"
#include "world/savefile.h"

namespace {

// Checks WriteSaveText and ReadSaveText against each other and against files damaged on purpose.
// Sample builds one save full of extreme values; one test compares the fields read back from its
// text, and Changed swaps a single piece of that text to make a faulty file. An accepted file
// gives `data`, while a refused one leaves it empty and explains itself in `fault`. AllBytes
// supplies the 128 odd byte values from 1 to 255, which is as long as a text may be.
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
  save.music = "CELLAR.OGG";
  save.effectsLeftMs = {1, 250, kLongestEffectMs};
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

// The game the sample was saved in: its two maps, the first with two
// actors and two frames on slot 200.
SaveMapAnswer SampleGame(const SavedMap& header) {
  SaveMapShape shape;
  if (header.file == "MAP1.DEF") {
    shape = {3, 2, 2, 2, {}};
    shape.animFrames[2] = 2;
  } else if (header.file == "MAP2.DEF") {
    shape = {1, 1, 1, 0, {}};
  } else {
    return {std::nullopt, header.file + ": no such file"};
  }
  return {shape, {}};
}

SaveReadResult Read(std::string_view text) { return ReadSaveText(text, SampleGame); }

// Numbers are compared by their bits, since == would take -0.0 for 0.0 and would find a NaN
// unequal to itself.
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
  SaveReadResult read = Read(text);
  ASSERT_TRUE(read.data) << read.fault.reason;
  const SaveData& back = *read.data;
  EXPECT_EQ(back.current, save.current);
  EXPECT_EQ(back.tickPhase, save.tickPhase);
  EXPECT_TRUE(back.muted);
  EXPECT_EQ(back.music, "CELLAR.OGG");
  EXPECT_EQ(back.effectsLeftMs, save.effectsLeftMs);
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
  // Quote, backslash, slash and blank each become a backslash and two hex digits: 22, 5c, 2f and
  // 20.
  EXPECT_EQ(EncodeSaveText("a\"b\\c//d e"), "\"a\\22b\\5cc\\2f\\2fd\\20e\"");
  // The 64 bits of the double in hex: 1.0 has the biased exponent 1023 (3ff) and a zero fraction,
  // and -0.0 only the sign bit.
  EXPECT_EQ(EncodeSaveNumber(1.0), "3ff0000000000000");
  EXPECT_EQ(EncodeSaveNumber(-0.0), "8000000000000000");
}

// The sample's text (or the one given) with one change: the first
// occurrence of `from` becomes `to`.
std::string Changed(const std::string& from, const std::string& to,
                    std::string text = WriteSaveText(Sample())) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The sample's text without the line that starts with `start`.
std::string Without(const std::string& start) {
  std::string text = WriteSaveText(Sample());
  std::size_t at = text.find(start);
  EXPECT_NE(at, std::string::npos) << start;
  return text.erase(at, text.find('\n', at) + 1 - at);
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
      {"tune without a name", Changed("Music \"CELLAR.OGG\"", "Music \"\""), "The save is damaged.",
       "empty or too long"},
      {"effect of no time", Changed("Effects 1 ", "Effects 0 "), "The save is damaged.",
       "out of range"},
      {"effect beyond any sound", Changed("Effects 1 ", "Effects 4503599627370497 "),
       "The save is damaged.", "out of range"},
      {"more effects than voices", Changed("Effects 1 ", "Effects 1 1 1 1 1 1 1 "),
       "The save is damaged.", "more effects than 8"},
      // The game's maps: a block of a map the game lacks or has in another
      // shape is refused for other maps, before its cells are read.
      {"map the game lacks", Changed("#map \"MAP2.DEF\"", "#map \"MAP9.DEF\""),
       "The save is for other maps.", "MAP9.DEF: no such file"},
      {"other size", Changed("Size 3 2 2", "Size 3 3 2"), "The save is for other maps.",
       "MAP1.DEF: the map's size or layer count differs from the save's"},
      {"largest size, cells damaged",
       Changed("Runs", "Rnus", Changed("Size 3 2 2", "Size 8192 8192 1")),
       "The save is for other maps.", "MAP1.DEF: the map's size"},
      {"an actor more",
       Changed("    Anim 198",
               "    Actor 0 0 0 0 0 0 2 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n    Anim 198"),
       "The save is for other maps.", "MAP1.DEF: the map's actors differ"},
      {"an actor fewer", Without("    Actor 37"), "The save is for other maps.",
       "MAP1.DEF: the map's actors differ"},
      {"frame the slot lacks", Changed("Anim 200 1 3", "Anim 200 2 3"),
       "The save is for other maps.", "MAP1.DEF: the map's tile animations differ"},
  };
  for (const Damage& c : cases) {
    SaveReadResult read = Read(c.text);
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
  SaveReadResult read = Read(WriteSaveText(save));
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_EQ(read.data->maps[0].actors[0].place, save.maps[0].actors[0].place);
  EXPECT_EQ(read.data->putAt, save.putAt);
  EXPECT_EQ(read.data->move->place, save.move->place);
}

// The current map is found under any spelling of its block's name, and
// named as the block is.
TEST(SaveFile, TheCurrentMapIsItsBlockUnderAnySpelling) {
  SaveReadResult read = Read(Changed("Map \"MAP2.DEF\"", "Map \".\\2fMAP2.DEF\""));
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_EQ(read.data->current, "MAP2.DEF");
}

// Saves written before there was sound have none of its lines, and those
// written before the tune and the effects were kept lack those two: they
// read as the sound on, no tune recorded and no effect sounding. A save
// made while no tune played says so.
TEST(SaveFile, SavesWrittenBeforeTheSoundWasKeptRead) {
  std::string older = Changed("    Music \"CELLAR.OGG\"\n", "", Without("    Effects"));
  SaveReadResult read = Read(older);
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_TRUE(read.data->muted);
  EXPECT_FALSE(read.data->music);
  EXPECT_TRUE(read.data->effectsLeftMs.empty());
  read = Read(Changed("    Muted 1\n", "", older));
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_FALSE(read.data->muted);
  SaveData silent = Sample();
  silent.music = "";
  silent.effectsLeftMs.clear();
  std::string text = WriteSaveText(silent);
  EXPECT_NE(text.find("    Music -\n    Effects\n"), std::string::npos) << text;
  read = Read(text);
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_EQ(read.data->music, "");
  EXPECT_TRUE(read.data->effectsLeftMs.empty());
}

// Each block is looked up in the game once its size is read, in file
// order, a map named twice refused before the game is asked again.
TEST(SaveFile, EachMapIsLookedUpOnceBeforeItsCells) {
  std::vector<std::string> asked;
  auto game = [&asked](const SavedMap& header) {
    asked.push_back(header.file + " " + std::to_string(header.width));
    return SampleGame(header);
  };
  ASSERT_TRUE(ReadSaveText(WriteSaveText(Sample()), game).data);
  EXPECT_EQ(asked, (std::vector<std::string>{"MAP1.DEF 3", "MAP2.DEF 1"}));
  asked.clear();
  SaveReadResult read = ReadSaveText(Changed("#map \"MAP2.DEF\"", "#map \"MAP1.DEF\""), game);
  EXPECT_EQ(EnglishText(read.fault.message), "The save is damaged.");
  EXPECT_EQ(asked, std::vector<std::string>{"MAP1.DEF 3"});
}

TEST(SaveFile, AFileCutAtAnyLineIsRefused) {
  std::string text = WriteSaveText(Sample());
  for (std::size_t at = text.find('\n'); at + 1 < text.size(); at = text.find('\n', at + 1)) {
    SaveReadResult read = Read(std::string_view(text).substr(0, at + 1));
    EXPECT_FALSE(read.data) << "cut after byte " << at;
    EXPECT_EQ(EnglishText(read.fault.message), "The save is damaged.");
  }
}

TEST(SaveFile, TheSeedsOfTheFuzzTargetRead) {
  for (const char* name : {"bundled.sav", "twomaps.sav"}) {
    std::ifstream in(std::string(FUZZ_CORPUS "/") + name, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SaveReadResult read = ReadSaveText(text, FuzzGameMap);
    EXPECT_TRUE(read.data) << name << ": " << read.fault.reason;
  }
}

}  // namespace
