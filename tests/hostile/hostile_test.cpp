// Hostile inputs handed to each tool: numbers beyond a double, huge values,
// files that never end, saves that claim huge maps, and output that cannot
// be written. Each must end the tool with its exit status and one line
// naming the file and the reason, never with a signal, and within bounds
// on memory and time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/hostile/child_run.h"
#include "world/gamelist.h"

namespace {

// The limit on a tool's address space, and the bound on its resident size
// that every case must keep; the sanitizers need room of their own.
constexpr long kMemoryLimitMb = 1024;
constexpr long kMemoryBoundMb = kAddressSanitizer ? 1024 : 384;
// The bound on a case's wall time: each is refused at once, also under
// the sanitizers on a busy machine.
constexpr double kTimeBoundSeconds = 20;

// Carries no trailing slash, because Arguments appends what follows "DATA", slash included.
const std::string kData = std::string(BUILD_ROOT) + "/game/data";

using Files = std::vector<std::pair<std::string, std::string>>;  // name, contents

// Filled by position, so a case that sets a late field must spell out the ones before it:
// "snap_full" passes "" and "/dev/null", the defaults, only to reach gameData.
struct Case {
  const char* name;
  std::vector<std::string>
      args;     // the tool and its arguments; "DATA/" starts the game's data folder
  Files files;  // made in the case's folder first
  // The exact exit status wanted: 2 in the deflint cases and for the replay time that does not
  // parse, 1 in the others.
  int status;
  // Written without its final newline, which the check adds. The replay usage case holds an inner
  // newline, since the usage text follows the reason.
  std::string report;               // the one line on standard error
  std::string output{};             // standard output's target; a file of the folder when empty
  // The child opens this after changing to the folder, so a relative name such as "keys.txt" finds
  // a file made from `files`.
  std::string input = "/dev/null";  // standard input, from the case's folder
  bool gameData = false;            // the game's data files copied into the folder first
};

// Needs at least one entry in `args`, as the first is rewritten unconditionally.
std::vector<std::string> Arguments(const Case& c) {
  std::vector<std::string> argv;
  for (const std::string& arg : c.args) {
    // rfind from position 0 matches only at the start of the argument. substr(4) drops "DATA" and
    // keeps the slash: "DATA/MAP1.DEF" becomes kData + "/MAP1.DEF".
    argv.push_back(arg.rfind("DATA/", 0) == 0 ? kData + arg.substr(4) : arg);
  }
  // RunChild uses execv, which does not search PATH, and the child has already left this process's
  // working directory, so the tool needs a full path.
  argv[0] = std::string(BUILD_ROOT) + "/tools/" + argv[0];
  return argv;
}

// The caller owns the folder and may put things in it beforehand, as the attribute file test does.
// The result holds the text of the streams, so it stays usable once the folder is gone.
ChildRun RunCase(const Case& c, const TempFolder& folder) {
  for (const auto& [name, contents] : c.files) WriteFile(folder / name, contents);
  if (c.gameData) {
    // The copy makes the case's folder a game folder, which engine-replay reads when its arguments
    // name none. copy without options fails on an existing file, so a case with gameData must not
    // list a data file's name in `files`.
    for (const auto& file : std::filesystem::directory_iterator(kData)) {
      std::filesystem::copy(file.path(), folder / file.path().filename().string());
    }
  }
  ChildSetup setup;
  setup.folder = folder.str();
  setup.output = c.output;
  setup.input = c.input;
  // Under AddressSanitizer the field stays 0, which the child takes as no limit; only the resident
  // bound is checked then.
  if (!kAddressSanitizer) setup.memoryLimitMb = kMemoryLimitMb;
  return RunChild(Arguments(c), setup);
}

void CheckCase(const Case& c) {
  SCOPED_TRACE(c.name);
  TempFolder folder(c.name);
  ChildRun run = RunCase(c, folder);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.errors, c.report + "\n");
  if (c.output.empty()) {
    EXPECT_EQ(run.output, "");  // no result of a failed run
  }
  EXPECT_LT(run.peakMemoryMb, kMemoryBoundMb);
  EXPECT_LT(run.seconds, kTimeBoundSeconds);
}

// 8,388,608 digits: half of the 16,777,216 bytes allowed for a map source, so it is the word that
// is refused and not the file's size.
const std::string kHugeWord(8u << 20, '7');  // within every limit, far too long to quote
// Built from kHugeWord during initialization, so it must stay below it. The 40 digits kept are the
// longest piece of a word that the reports quote.
const std::string kQuoted = kHugeWord.substr(0, 40) + "...";

// A PNG header that claims 65535 x 65535 pixels of RGBA, then an empty IDAT.
const std::string kHugePng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\xff\xff\x00\x00\xff"
    "\xff\x08\x06\x00\x00\x00\xb6\x05\xd9\x50\x00\x00\x00\x00\x49\x44\x41\x54\x35\xaf\x06\x1e",
    45);

// One newline per line, so 1048577 lines take as many bytes, far below the byte limit of a
// definition file: only the limit on lines can refuse it.
std::string Lines(std::size_t count) { return std::string(count, '\n'); }

const std::string kReplayUsage =
    "usage: engine-replay [--keys FILE | --play SESSION] [--record SESSION] [--until MS]"
    " [--snap MS=FILE.png ...] [--hash] [--sound-log FILE]\n"
    "       [--start FILE.DEF:X,Y[,LAYER]] [--set NAME=VALUE ...] [--load N] [--debug]"
    " [--watch NAME[,NAME...]] [--change MS=NAME=SOURCE ...] [GAME-FOLDER]";

TEST(HostileInput, NumbersBeyondADoubleAndHugeValuesAreOneShortLine) {
  const std::vector<Case> cases = {
      {"tiled_width_1e400",
       {"maptool", "import-tiled", "m.json", "o.txt"},
       {{"m.json", R"({"width":1e400})"}},
       1,
       "maptool: m.json: not a JSON file: number overflow parsing '1e400'"},
      {"tiled_cell_1e400",
       {"maptool", "import-tiled", "m.json", "o.txt"},
       {{"m.json",
         R"({"width":1,"height":1,"layers":[{"type":"tilelayer","width":1,"height":1,"data":[1e400]}]})"}},
       1,
       "maptool: m.json: not a JSON file: number overflow parsing '1e400'"},
      {"tiled_huge_string",
       {"maptool", "import-tiled", "m.json", "o.txt"},
       {{"m.json", "{\"width\":\"" + kHugeWord + "\"}"}},
       1,
       "maptool: m.json: the map: \"width\" must be a whole number 1..65535, not \"" +
           kHugeWord.substr(0, 39) + "..."},
      {"tiled_huge_number",
       {"maptool", "import-tiled", "m.json", "o.txt"},
       {{"m.json", "{\"width\":" + kHugeWord + "}"}},
       1,
       "maptool: m.json: not a JSON file: number overflow parsing '" + kHugeWord.substr(0, 135) +
           "..."},
      {"tmx_huge_attribute",
       {"maptool", "import-tiled", "m.tmx", "o.txt"},
       {{"m.tmx", "<map width=\"" + kHugeWord + "\"/>"}},
       1,
       "maptool: m.tmx: the map: \"width\" must be a whole number 1..65535, not \"" +
           kHugeWord.substr(0, 39) + "..."},
      {"tmx_huge_data",
       {"maptool", "import-tiled", "m.tmx", "o.txt"},
       {{"m.tmx",
         "<map width=\"1\" height=\"1\"><layer width=\"1\" height=\"1\">"
         "<data encoding=\"csv\">" +
             std::string(kHugeWord.size(), ',') + "</data></layer></map>"}},
       1,
       "maptool: m.tmx: layer \"\": \"data\" must be a list of 1 tile numbers"},
      {"source_huge_word",
       {"maptool", "build", "m.txt", "o.map"},
       {{"m.txt", "map " + kHugeWord + " 1 1\n"}},
       1,
       "maptool: m.txt:1: WIDTH must be 1..65535, not '" + kQuoted + "'"},
      {"engine_replay_huge_time",
       {"engine-replay", "--keys", "k.txt"},
       {{"k.txt", kHugeWord + " down 1\n"}},
       2,
       "engine-replay: k.txt:1: " + kQuoted + " ms is more than 100 years (3155760000000 ms)\n" +
           kReplayUsage},
  };
  for (const Case& c : cases) CheckCase(c);
}

// A value nested far deeper than any map is quoted by its start, and a map
// whose walk never ends is refused at its loop instead of hanging the tool.
TEST(HostileInput, DeepNestingAndEndlessWalksAreOneShortLine) {
  constexpr std::size_t kNesting = 100000;
  const std::vector<Case> cases = {
      {"tiled_nested_100000",
       {"maptool", "import-tiled", "m.json", "o.txt"},
       {{"m.json", "{\"width\":" + std::string(kNesting, '[') + std::string(kNesting, ']') + "}"}},
       1,
       "maptool: m.json: the map: \"width\" must be a whole number 1..65535, not " +
           std::string(40, '[') + "..."},
      {"export_tiled_endless_walk",
       {"maptool", "export-tiled", "MAP1.DEF", "o.json"},
       {{"MAP1.DEF", "#map\n    Width 4\n    #while 1\n    #endwhile\n#end\n"}},
       1,
       "maptool: MAP1.DEF:3: \"#while 1\" does not end (the walk was stopped after 16777216 "
       "directives): the engine never finishes loading the map"},
  };
  for (const Case& c : cases) CheckCase(c);
}

// /dev/zero never reports an end, so a tool that read to the end before checking the size would
// never stop by itself. The limit must act while reading.
TEST(HostileInput, FilesThatNeverEndOrAreTooLargeAreRefusedWithinTheMemoryBound) {
  // 16 MiB, shared by fonts, map sources and keys files; the next one is 64 MiB, for definition
  // files. Cases with other limits spell theirs out.
  const std::string tooLarge = ": more than 16777216 bytes, too large for ";
  const std::string tooLargeDef = ": more than 67108864 bytes, too large for ";
  // The palette limit of 1 GiB lies above the 384 MB memory bound, so pcxtool cannot pass by
  // gathering the bytes until the limit is reached. The PNG cases claim 65535 x 65535 =
  // 4,294,836,225 pixels in a file of a few dozen bytes, and must be refused on the header's size
  // before room for them is taken.
  const std::vector<Case> cases = {
      {"font_zero",
       {"fonttool", "build", "/dev/zero", "o.bin"},
       {},
       1,
       "fonttool: cannot read /dev/zero" + tooLarge + "a font"},
      {"deflint_zero",
       {"deflint", "--format", "map", "/dev/zero"},
       {},
       2,
       "deflint: cannot read /dev/zero" + tooLargeDef + "a definition file"},
      {"defdump_zero",
       {"defdump", "/dev/zero"},
       {},
       1,
       "defdump: cannot read /dev/zero" + tooLargeDef + "a definition file"},
      {"talkplay_zero",
       {"talkplay", "/dev/zero"},
       {},
       1,
       "talkplay: cannot read /dev/zero" + tooLargeDef + "a definition file"},
      {"deflint_lines",
       {"deflint", "--format", "map", "many.def"},
       {{"many.def", Lines(1048577)}},
       2,
       "deflint: cannot read many.def: more than 1048576 lines, too many for a definition file"},
      {"source_zero",
       {"maptool", "build", "/dev/zero", "o.map"},
       {},
       1,
       "maptool: cannot read /dev/zero" + tooLarge + "a map source"},
      {"keys_zero",
       {"maptool", "text", "DATA/MAP1.MAP", "--def", "DATA/MAP1.DEF", "--keys", "/dev/zero"},
       {},
       1,
       "maptool: cannot read /dev/zero" + tooLarge + "a map source"},
      {"tiled_zero",
       {"maptool", "import-tiled", "/dev/zero", "o.txt"},
       {},
       1,
       "maptool: cannot read /dev/zero: more than 33554432 bytes, too large for a Tiled map"},
      {"cells_zero",
       {"maptool", "text", "/dev/zero", "1", "1", "1"},
       {},
       1,
       "maptool: cannot read /dev/zero: more than 67108864 bytes, too large for a cell file the "
       "engine can load"},
      {"palette_zero",
       {"pcxtool", "topng", "DATA/TILES1.PCX", "o.png", "--palette", "/dev/zero"},
       {},
       1,
       "pcxtool: cannot read /dev/zero: more than 1073741824 bytes, too large for a PCX picture"},
      {"keys_file_zero",
       {"engine-replay", "--keys", "/dev/zero"},
       {},
       1,
       "engine-replay: cannot read /dev/zero" + tooLarge + "a keys file"},
      {"png_claims_too_much",
       {"fonttool", "build", "big.png", "o.bin"},
       {{"big.png", kHugePng}},
       1,
       "fonttool: cannot read big.png: its 65535x65535 pixels are more than the 67108864 a picture "
       "may have"},
      {"pcx_from_png_claims_too_much",
       {"pcxtool", "topcx", "big.png", "o.pcx"},
       {{"big.png", kHugePng}},
       1,
       "pcxtool: cannot read big.png: its 65535x65535 pixels are more than the 67108864 a picture "
       "may have"},
  };
  for (const Case& c : cases) CheckCase(c);
}

// A save of the game's first map and 29 more, each as the largest map
// the engine holds (one run of 67,108,864 cells), loaded by F9.
std::string LargestMapsSave() {
  std::string save =
      "EngineSave 1\n#game\n    Map \"MAP1.DEF\"\n    TickPhase 0\n    Camera 0 0\n"
      "    PutAt -\n    Move -\n    LastResult n0000000000000000\n#end\n#variables\n#end\n";
  for (int map = 1; map <= 30; ++map) {
    save += "#map \"MAP" + std::to_string(map) +
            ".DEF\"\n    Size 8192 8192 1\n    Visible 1 1 1 1\n    #cells\n"
            "        Runs 67108864x0\n    #end\n";
    for (int slot = 198; slot <= 254; ++slot)
      save += "    Anim " + std::to_string(slot) + " 0 0 -\n";
    save += "#end\n";
  }
  return save;
}

// The engine checks each map of a save against the game's before it
// builds the map's cells; the refusal is a line and the game goes on.
TEST(HostileInput, ASaveClaimingHugeMapsIsRefusedWithinTheMemoryBound) {
  const Case c{"save_largest_maps",
               {"engine-replay", "--keys", "f9.keys", "--until", "1000"},
               {{"SAVE0.SAV", LargestMapsSave()}, {"f9.keys", "500 down 67\n600 up 67\n"}},
               0,
               "engine-replay: SAVE0.SAV: MAP1.DEF: the map's size or layer count differs from "
               "the save's",
               {},
               "/dev/null",
               true};
  CheckCase(c);
}

// /dev/full opens normally and fails each write with "No space left on device", so the tool learns
// of the failure only if it checks its writes, including those still buffered when it finishes.
TEST(HostileOutput, AStandardOutputThatCannotBeWrittenFailsTheTool) {
  const std::string full = "cannot write the standard output: No space left on device";
  // The last case is the counterpart: its folder has no game data, so the engine stops at
  // FONT.BIN, and its output goes to the folder's file, where CheckCase wants it empty: a failed
  // run prints no hash.
  const std::vector<Case> cases = {
      {"defdump_full", {"defdump", "DATA/MAP1.DEF"}, {}, 1, "defdump: " + full, "/dev/full"},
      {"talkplay_full",
       {"talkplay", "DATA/WHAT.TLK"},
       {{"keys.txt", "1\n1\n1\n"}},
       1,
       "talkplay: " + full,
       "/dev/full",
       "keys.txt"},
      {"deflint_full",
       {"deflint", "--format", "map", "bad.def"},
       {{"bad.def", "#map\n"}},
       2,
       "deflint: " + full,
       "/dev/full"},
      {"maptool_full",
       {"maptool", "text", "DATA/MAP1.MAP", "--def", "DATA/MAP1.DEF"},
       {},
       1,
       "maptool: " + full,
       "/dev/full"},
      {"maptool_help_full", {"maptool", "--help"}, {}, 1, "maptool: " + full, "/dev/full"},
      {"fonttool_help_full", {"fonttool", "--help"}, {}, 1, "fonttool: " + full, "/dev/full"},
      {"replay_hash_full",
       {"engine-replay", "--until", "500", "--hash"},
       {},
       1,
       "engine-replay: " + full,
       "/dev/full",
       "/dev/null",
       true},
      {"replay_failed_no_hash",
       {"engine-replay", "--until", "500", "--hash"},
       {},
       1,
       "engine-replay: cannot open FONT.BIN: No such file or directory"},
  };
  for (const Case& c : cases) CheckCase(c);
}

// Here the full device is the file the tool is told to write, so the report names /dev/full.
// Standard output goes to the folder and must stay empty.
TEST(HostileOutput, PngWritersReportTheFullDevice) {
  const std::vector<Case> cases = {
      {"topng_full",
       {"pcxtool", "topng", "DATA/TILES1.PCX", "/dev/full"},
       {},
       1,
       "pcxtool: cannot write /dev/full: No space left on device"},
      {"grid_full",
       {"pcxtool", "grid", "DATA/TILES1.PCX", "/dev/full"},
       {},
       1,
       "pcxtool: cannot write /dev/full: No space left on device"},
      {"sheet_full",
       {"fonttool", "sheet", "DATA/FONT.BIN", "/dev/full"},
       {},
       1,
       "fonttool: cannot write /dev/full: No space left on device"},
      {"build_full",
       {"fonttool", "build", "DATA/FONT.BIN", "/dev/full"},
       {},
       1,
       "fonttool: cannot write /dev/full: No space left on device"},
      {"snap_full",
       {"engine-replay", "--until", "500", "--snap", "100=/dev/full"},
       {},
       1,
       "engine-replay: cannot write /dev/full: No space left on device",
       "",
       "/dev/null",
       true},
  };
  for (const Case& c : cases) CheckCase(c);
}

// A file of another kind is named for what it is, and a file that cannot
// be written is the one asked for, never the temporary file written first.
TEST(HostileInput, ReportsNameWhatTheFileIsAndTheFileAskedFor) {
  const std::string notPcx =
      ": not a PCX file (it starts 72 6F 6F, where a PCX file has 0A, its version and 01)";
  const std::string passwd = "root:x:0:0:root:/root:/bin/bash\n" + std::string(1100, 'x') + "\n";
  const std::vector<Case> cases = {
      {"topng_not_pcx",
       {"pcxtool", "topng", "passwd", "o.png"},
       {{"passwd", passwd}},
       1,
       "pcxtool: cannot read passwd" + notPcx},
      {"grid_not_pcx",
       {"pcxtool", "grid", "passwd", "o.png"},
       {{"passwd", passwd}},
       1,
       "pcxtool: cannot read passwd" + notPcx},
      {"export_tiled_no_folder",
       {"maptool", "export-tiled", "DATA/MAP1.DEF", "/no-such-folder/map.json"},
       {},
       1,
       "maptool: cannot write /no-such-folder/map-tiles.png: No such file or directory"},
  };
  for (const Case& c : cases) CheckCase(c);
}

// Recorded sessions and replay times from someone else: counts and times
// beyond what a recording or a run can hold, lines that never end, and
// control bytes, each refused at once with its line or option.
TEST(HostileInput, SessionsAndTimesBeyondWhatARunHoldsAreRefusedAtOnce) {
  const std::string header = "engine-session 1\ngame brook\n";
  std::string manyFiles = header;
  for (int i = 0; i < 4000000; ++i) manyFiles += "file none F" + std::to_string(i % 10) + "\n";
  // Every one of them differs, and so does each file the game has now: its
  // listing and the ten save slots.
  std::size_t differing = 4000000 + ListGameFiles(kData).size() + 10;
  const std::vector<Case> cases = {
      // 155 s of ticks, without a look at SIGTERM, until refused.
      {"session_ticks",
       {"engine-replay", "--play", "s"},
       {{"s", header + "T 2147483647\n"}},
       1,
       "engine-replay: cannot play s: line 3: 2147483647 ticks: the session until here can "
       "have taken 360000 more at most",
       "",
       "/dev/null",
       true},
      {"session_many_files",
       {"engine-replay", "--play", "s"},
       {{"s", manyFiles + "T 2147483647\n"}},
       1,
       "engine-replay: s was recorded on other game files: \"F0\", \"F1\", \"F2\", \"F3\", "
       "\"F4\", \"F5\", \"F6\", \"F7\", \"F8\", \"F9\" and " +
           std::to_string(differing - 10) +
           " more differ now; the replay goes on and may go another way\n"
           "engine-replay: cannot play s: line 4000003: 2147483647 ticks: the session until here "
           "can have taken 360000 more at most",
       "",
       "/dev/null",
       true},
      {"session_line_never_ends",
       {"engine-replay", "--play", "s"},
       {{"s", header + "T 0\nR" + std::string(200u << 20, ' ')}},
       1,
       "engine-replay: cannot play s: line 4: longer than 1048576 bytes",
       "",
       "/dev/null",
       true},
      {"session_binary",
       {"engine-replay", "--play", "s"},
       {{"s", header + "T 0\n\x1b]0;owned\x07\x9b\n"}},
       1,
       "engine-replay: cannot play s: line 4: not an event: \"\\1b]0;owned\\07\\9b\"",
       "",
       "/dev/null",
       true},
      {"until_near_64_bits",
       {"engine-replay", "--until", "9223372036854775"},
       {},
       2,
       "engine-replay: --until: 9223372036854775 ms is more than 100 years (3155760000000 ms)\n" +
           kReplayUsage},
      {"snap_past_64_bits",
       {"engine-replay", "--snap", "92233720368547758070=a.png"},
       {},
       2,
       "engine-replay: --snap: 92233720368547758070 ms is more than 100 years (3155760000000 "
       "ms)\n" +
           kReplayUsage},
      {"keys_near_64_bits",
       {"engine-replay", "--keys", "k.txt"},
       {{"k.txt", "100 down 77\n18446744073709 down 1\n"}},
       2,
       "engine-replay: k.txt:2: 18446744073709 ms is more than 100 years (3155760000000 ms)\n" +
           kReplayUsage},
      {"keys_binary_time",
       {"engine-replay", "--keys", "k.txt"},
       {{"k.txt", "\x1b[31m down 1\n"}},
       2,
       "engine-replay: k.txt:1: not a time in milliseconds: \"\\1b[31m\"\n" + kReplayUsage},
  };
  for (const Case& c : cases) CheckCase(c);
}

}  // namespace
