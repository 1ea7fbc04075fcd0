// deflint FOLDER: one fault planted per case in a copy of the starter game,
// each found at its file and line; nothing found in the games as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/hostile/child_run.h"
#include "tests/temp_folder.h"

namespace {

// Runs the built deflint on temporary copies of the starter game and compares what it prints with
// what a planted change should bring. A Case pairs text edits with the finding they must produce;
// the parameterised GameLint test copies the starter, makes the edits through Apply, runs the tool
// through LintIn and looks for that finding. The GameLintClean tests prepare their own folders and
// mostly compare the output in full. The edits and line numbers rest on the starter's exact text,
// so a change to its files can break them.
const std::string kDeflint = std::string(BUILD_ROOT) + "/tools/deflint";
const std::string kStarter = std::string(BUILD_ROOT) + "/game/starter";

// A change to one file of the game: `from` replaced by `to`, or with no
// `from` the whole file written as `to`.
struct Plant {
  // Relative to the copied game's folder. With an empty `from` the file need not exist yet: the
  // cases create CELLAR.DEF this way.
  std::string file;
  // Only the first occurrence is replaced, so the text must be long enough to pick out the place
  // meant.
  std::string from;
  std::string to;
};

// One row of kCases, run as a test of its own on a fresh copy of the starter.
struct Case {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores, as GoogleTest demands.
  const char* name;
  // Applied in order, later ones seeing what earlier ones wrote. The first has a second role: the
  // test body looks at its file name to treat TILES1.PCX and WHAT.TLK specially.
  std::vector<Plant> plants;
  // The start of the line deflint must print, "FILE:LINE: what"; the whole
  // line when it ends in a line break.
  std::string finding;
};

// A `from` that is not found is a fatal failure, but ASSERT_NE leaves just this function: the
// calling test goes on and lints a game without the plant. The message on the failure names the
// text and the file to look at.
void Apply(const TempFolder& game, const Plant& plant) {
  // Has to come before the search: find() of an empty string gives position 0, so `to` would be
  // put in front of the old text instead of taking its place.
  if (plant.from.empty()) return game.Write(plant.file, plant.to);
  std::string text = game.Read(plant.file);
  std::size_t at = text.find(plant.from);
  ASSERT_NE(at, std::string::npos) << plant.from << " is not in " << plant.file;
  game.Write(plant.file, text.replace(at, plant.from.size(), plant.to));
}

// deflint run in the folder with the arguments (none: the folder's game).
ChildRun LintIn(const TempFolder& folder, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {kDeflint};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildSetup setup;
  // A run without arguments names files relative to this folder, such as "MAP1.DEF:5", which is
  // the form the cases expect.
  setup.folder = folder.str();
  return RunChild(argv, setup);
}

// The starter's map ends with this line: blocks planted go before its "#end".
const std::string kMapEndBefore = "    CentreSmallMap 1\n";
const std::string kMapEnd = kMapEndBefore + "#end";

// Holds two "#end" lines, the exit's and then the map's, because the text replaced by it included
// the map's. It goes after kMapEndBefore, not after kMapEnd.
const std::string kExitTo = "    #exit\n        Map \"CELLAR.DEF\"\n    #end\n#end";

const std::string kOnEnter =
    "    #on_enter\n        _expr gone = GoToMap(\"CELLAR.DEF\", 16, 16, 0)\n    #end\n#end";

// An exit of MAP1.DEF's own with the lines given, after the friend.
std::string OwnExit(const std::string& lines) {
  // The lines given must end in a line break, as "#end" follows straight on. Settings left out
  // count as 0 in the findings: "X 320" alone is reported as (320, 0) on layer 0.
  return kMapEndBefore + "    #exit\n" + lines + "    #end\n#end";
}

// WHAT.TLK's node with the statement before its end.
Plant SpaceTalkRuns(const std::string& statement) {
  return {"WHAT.TLK", "endconv", "_expr gone = " + statement + "\nendconv"};
}

const std::string kEndless =
    "MAP1.DEF:11: \"#while 1\" does not end (the walk was stopped after 16777216 directives): the "
    "engine never finishes loading the map\n";

// Line numbers are those after the plant. The starter's map has 20 by 12 cells in 3 layers, one
// byte each, so its cell file needs 20 * 12 * 3 = 720 bytes. A place in pixels divided by 16 gives
// its cell: (176, 64) is cell (11, 4), and Y 192 is row 12, one past the last row, 11. A finding
// without a closing line break leaves the rest of its line unchecked.
const Case kCases[] = {
    {"MisspelledKey",
     {{"MAP1.DEF", "Height 12", "Heigth 12"}},
     "MAP1.DEF:5: \"Heigth\" is not a key read in \"#map\": did you mean Height?"},
    {"KeyOfAnotherBlock",
     {{"SKIN.SKN", "Center 3 0 10 2", "Centre 3 0 10 2"}},
     "SKIN.SKN:8: \"Centre\" is not a key read in \"#top\": did you mean Center?"},
    {"MissingScriptFile",
     {{"MAP1.DEF", "\"FRIEND.TLK\"", "\"FREND.TLK\""}},
     "MAP1.DEF:29: the talk file FREND.TLK does not exist"},
    {"TalkFileWithoutMain",
     {{"FRIEND.TLK", "#node main", "#node start"}},
     "FRIEND.TLK:1: there is no \"#node main\""},
    {"CallmenuToAMissingMenu",
     {{"FRIEND.TLK", "callmenu ask", "callmenu asq"}},
     "FRIEND.TLK:6: \"callmenu\" leads to the menu \"asq\", which the file does not have"},
    {"MenuItemToAMissingNode",
     {{"FRIEND.TLK", "\"What now?\" next", "\"What now?\" nxt"}},
     "FRIEND.TLK:10: \"menuitem\" leads to the node \"nxt\", which the file does not have"},
    {"MoreLayersThanTheEngineHolds",
     {{"MAP1.DEF", "Layers 3", "Layers 5"}},
     "MAP1.DEF:6: the map has 5 layers, at most 4 are allowed: the engine refuses the map"},
    {"CellFileOfTheWrongSize",
     {{"MAP1.MAP", "", std::string(100, '\1')}},
     "MAP1.DEF:8: the cell file MAP1.MAP has 100 bytes, but the map's 20 by 12 cells in 3 layers "
     "need 720"},
    {"RouteWithAnUnknownLetter",
     {{"MAP1.DEF", "        Solid yes", "        Walk E4;Q4\n        Solid yes"}},
     "MAP1.DEF:28: \"Walk E4;Q4\": the command \"Q4\" has no direction"},
    {"ActorOnAnEmptySpriteSlot",
     {{"MAP1.DEF", "Sprite 0 8", "Sprite 0 180"}},
     "MAP1.DEF:24: slots 180 and 181 of sprite bank 0 hold no picture"},
    {"ActorOnNoBank",
     {{"MAP1.DEF", "Sprite 0 8", "Sprite 2 8"}},
     "MAP1.DEF:24: there is no sprite bank 2"},
    {"TileSetSmallerThanTheGrid",
     {{"TILES1.PCX", "", ""}},  // filled from SKIN.PCX below
     "MAP1.DEF:9: the tile set TILES1.PCX is 32 by 16 pixels, smaller than the cutting grid (319 "
     "by 195)"},
    {"SpriteBankThatIsNoPicture",
     {{"SPRITES0.PCX", "", "not a picture"}},
     "MAP1.DEF:10: the sprite bank 0 SPRITES0.PCX: cannot read"},
    {"MissingTileSet",
     {{"MAP1.DEF", "\"TILES1.PCX\"", "\"TILES2.PCX\""}},
     "MAP1.DEF:9: the tile set TILES2.PCX: does not exist: the engine stops"},
    {"UnknownAttributeWord",
     {{"TILES1.ATR", "4 nohide", "4 nohid"}},
     "TILES1.ATR:9: \"nohid\" is no attribute word"},
    {"ShortFont",
     {{"FONT.BIN", "", std::string(100, '\0')}},
     "FONT.BIN:1: the font has 100 bytes, a whole one 2052"},
    {"SkinRectangleOutsideItsPicture",
     {{"SKIN.SKN", "Texture 16 0 31 15", "Texture 16 0 40 15"}},
     "SKIN.SKN:27: \"Texture 16 0 40 15\": the rectangle is not inside SKIN.PCX (32 by 16 pixels"},
    {"MissingSpaceTalk",
     {{"WHAT.TLK", "", ""}},  // removed below
     "WHAT.TLK:1: the file does not exist: the engine stops"},
    {"UnclosedNode",
     {{"WHAT.TLK", "endconv\n#end", "endconv"}},
     "WHAT.TLK:2: \"#node\" is never closed"},
    {"QuotedFileNameWithoutQuotes",
     {{"MAP1.DEF", "\"MAP1.MAP\"", "MAP1.MAP"}},
     "MAP1.DEF:8: \"MapFileName\": the file name MAP1.MAP is not in double quotes"},
    {"ExitToAMissingMap",
     {{"MAP1.DEF", kMapEnd, kMapEndBefore + kExitTo}},
     "MAP1.DEF:44: the exit's map CELLAR.DEF does not exist"},
    {"ExitOutOfTheGameFolder",
     {{"MAP1.DEF", kMapEnd,
       kMapEndBefore + "    #exit\n        Map \"/etc/passwd\"\n    #end\n#end"}},
     "MAP1.DEF:44: the exit's map /etc/passwd lies outside the game's folder: the engine refuses "
     "it"},
    {"FaultInTheMapAnExitLeadsTo",
     {{"MAP1.DEF", kMapEnd, kMapEndBefore + kExitTo},
      {"CELLAR.DEF", "", "#map\n    Widht 4\n    MapFileName \"MAP1.MAP\"\n#end\n"}},
     "CELLAR.DEF:2: \"Widht\" is not a key read in \"#map\": did you mean Width?"},
    {"GoToMapToAMissingMap",
     {{"MAP1.DEF", kMapEnd, kMapEndBefore + kOnEnter}},
     "MAP1.DEF:45: GoToMap(\"CELLAR.DEF\", ...) names no map of the game"},
    {"GoToMapOutOfTheGameFolder",
     {{"MAP1.DEF", kMapEnd,
       kMapEndBefore +
           "    #on_enter\n        _expr gone = GoToMap(\"../game/MAP1.DEF\", 16, 16, 0)\n"
           "    #end\n#end"}},
     "MAP1.DEF:45: GoToMap(\"../game/MAP1.DEF\", ...) names a map outside the game's folder: the "
     "engine refuses it"},
    {"FaultInTheMapOnEnterGoesTo",
     {{"MAP1.DEF", kMapEnd, kMapEndBefore + kOnEnter},
      {"CELLAR.DEF", "",
       "#map\n    MapFileName \"MAP1.MAP\"\n    Width 20\n    Height 12\n    Layers 3\n"
       "    #actor\n        Walk N2;X1\n    #end\n#end\n"}},
     "CELLAR.DEF:7: \"Walk N2;X1\": the command \"X1\" has no direction"},
    {"KeyInAScriptBlock",
     {{"MAP1.DEF", "        Y 112\n    #end",
       "        Y 112\n        #on_move\n        X 4\n        #end\n    #end"}},
     "MAP1.DEF:20: \"X\" is not a key read in \"#on_move\", where only script lines run"},
    // The faults a beginner makes, each given as its whole line.
    {"DirectiveFirstInAnActor",
     {{"MAP1.DEF", "        Class Friend", "        _expr met = met + 1\n        Class Friend"}},
     "MAP1.DEF:23: \"_expr met = met + 1\" stands first in \"#actor\" (line 22), whose lines "
     "lookups search: it is never carried out; put a setting or a comment line before it\n"},
    {"DirectiveFirstInTheMap",
     {{"MAP1.DEF", "    Width 20\n", "    #if 1\n    Width 20\n    #endif\n"}},
     "MAP1.DEF:4: \"#if 1\" stands first in \"#map\" (line 3), whose lines lookups search: it is "
     "never carried out, nor are the lines inside it; put a setting or a comment line before it\n"},
    {"DirectiveFirstInAnExit",
     {{"MAP1.DEF", kMapEnd,
       kMapEndBefore + "    #exit\n        _build \"X \" + ToIntStr(16)\n    #end\n#end"}},
     "MAP1.DEF:45: \"_build \"X \" + ToIntStr(16)\" stands first in \"#exit\" (line 44), whose "
     "lines lookups search: it is never carried out, so its line is never made; put a setting or "
     "a comment line before it\n"},
    {"DirectiveFirstInASpot",
     {{"MAP1.DEF", "        Name Sign", "        _expr signs = signs + 1\n        Name Sign"}},
     "MAP1.DEF:35: \"_expr signs = signs + 1\" stands first in \"#spot\" (line 34), whose lines "
     "lookups search: it is never carried out; put a setting or a comment line before it\n"},
    {"DirectiveFirstInANode",
     {{"FRIEND.TLK", "#node next\n", "#node next\n_expr told = 1\n"}},
     "FRIEND.TLK:15: \"_expr told = 1\" stands first in \"#node\" (line 14), whose lines lookups "
     "search: it is never carried out; put a setting or a comment line before it\n"},
    {"DirectiveFirstInAMenu",
     {{"FRIEND.TLK", "#menu ask\n", "#menu ask\n_expr asked = 1\n"}},
     "FRIEND.TLK:10: \"_expr asked = 1\" stands first in \"#menu\" (line 9), whose lines lookups "
     "search: it is never carried out; put a setting or a comment line before it\n"},
    {"TextLineLongerThanTheWindow",
     {{"FRIEND.TLK", "\\Change me in FRIEND.TLK.", "\\Change me in FRIEND.TLK and in MAP1.DEF."}},
     "FRIEND.TLK:5: the line has 40 characters, and a window shows 38: \"F.\" is cut off\n"},
    {"MenuLabelLongerThanTheWindow",
     {{"FRIEND.TLK", "\"What now?\"", "\"What shall I do now, and after that, and then?\""}},
     "FRIEND.TLK:10: the menu item's label has 46 characters, and a window shows 36: \" and "
     "then?\" is cut off\n"},
    {"TalkFileInAnotherCase",
     {{"MAP1.DEF", "\"FRIEND.TLK\"", "\"friend.tlk\""}},
     "MAP1.DEF:29: the talk file friend.tlk does not exist, so Ctrl does nothing; did you mean "
     "FRIEND.TLK?\n"},
    {"GoToMapInAnotherCase",
     {{"MAP1.DEF", kMapEnd,
       kMapEndBefore + "    #on_enter\n        _expr gone = GoToMap(\"map1.def\", 16, 16, 0)\n"
                       "    #end\n#end"}},
     "MAP1.DEF:45: GoToMap(\"map1.def\", ...) names no map of the game, so it does nothing; did "
     "you "
     "mean MAP1.DEF?\n"},
    {"ExitIntoAWall",
     {{"MAP1.DEF", kMapEnd,
       kMapEndBefore + "    #exit\n        X 16\n        ToX 176\n        ToY 64\n"
                       "        ToLayer 1\n    #end\n#end"}},
     "MAP1.DEF:44: the exit puts the player into a wall: (176, 64) on layer 1 of MAP1.DEF is a "
     "wall: its cell (11, 4) holds the value 2, solid in TILES1.ATR\n"},
    {"ExitOnAWall",
     {{"MAP1.DEF", kMapEnd,
       kMapEndBefore + "    #exit\n        X 176\n        Y 48\n        Layer 1\n"
                       "        ToX 16\n    #end\n#end"}},
     "MAP1.DEF:44: the exit's own place (176, 48) on layer 1 of MAP1.DEF is a wall: its cell "
     "(11, 3) holds the value 2, solid in TILES1.ATR, so the player never walks onto the exit\n"},
    {"GoToMapIntoAWall",
     {SpaceTalkRuns("GoToMap(\"MAP1.DEF\", 176, 64, 1)")},
     "WHAT.TLK:5: GoToMap(\"MAP1.DEF\", 176, 64, 1) puts the player into a wall: (176, 64) on "
     "layer 1 of MAP1.DEF is a wall: its cell (11, 4) holds the value 2, solid in TILES1.ATR\n"},
    // Spots, checked as exits and actors are.
    {"SpotTalkFileInAnotherCase",
     {{"MAP1.DEF", "\"SIGN.TLK\"", "\"sign.tlk\""}},
     "MAP1.DEF:39: the talk file sign.tlk does not exist, so Ctrl does nothing; did you mean "
     "SIGN.TLK?\n"},
    {"SpotThatDoesNothing",
     {{"MAP1.DEF", "        Script \"SIGN.TLK\"\n", ""}},
     "MAP1.DEF:34: the spot has neither a Script line nor an \"#on_step\" block, so it does "
     "nothing\n"},
    {"SpotOffTheMap",
     {{"MAP1.DEF", "X 240", "X 400"}},
     "MAP1.DEF:34: the spot's place (400, 128) on layer 1 is on no cell of MAP1.DEF (20 by 12 "
     "cells, layers 0 to 2), so nothing ever finds it\n"},
    {"SteppingSpotOnAWall",
     {{"MAP1.DEF", "        X 240\n        Y 128\n        Layer 1\n        Script \"SIGN.TLK\"\n",
       "        X 176\n        Y 64\n        Layer 1\n        #on_step\n"
       "            _expr in = 1\n        #end\n"}},
     "MAP1.DEF:34: the spot's place (176, 64) on layer 1 of MAP1.DEF is a wall: its cell (11, 4) "
     "holds the value 2, solid in TILES1.ATR, so the player never steps on it and its "
     "\"#on_step\" never runs\n"},
    {"SpotKeyMisspelled",
     {{"MAP1.DEF", "        Script \"SIGN.TLK\"", "        Scirpt \"SIGN.TLK\""}},
     "MAP1.DEF:39: \"Scirpt\" is not a key read in \"#spot\": did you mean Script?\n"},
    {"FaultInASpotsTalkFile",
     {{"SIGN.TLK", "#node main", "#node start"}},
     "SIGN.TLK:1: there is no \"#node main\", where every conversation starts\n"},
    {"FaultInAMapOnlyTheSpaceTalkGoesTo",
     {SpaceTalkRuns("GoToMap(\"CELLAR.DEF\", 16, 16, 0)"),
      {"CELLAR.DEF", "", "#map\n    Widht 4\n    MapFileName \"MAP1.MAP\"\n#end\n"}},
     "CELLAR.DEF:2: \"Widht\" is not a key read in \"#map\": did you mean Width?\n"},
    {"GoToMapOffItsMap",
     {SpaceTalkRuns("GoToMap(\"MAP1.DEF\", 16, 192, 1)")},
     "WHAT.TLK:5: GoToMap(\"MAP1.DEF\", 16, 192, 1) puts the player on no cell: the place (16, "
     "192) on layer 1 is on no cell of MAP1.DEF (20 by 12 cells, layers 0 to 2)\n"},
    {"GoToMapOnALayerItsMapLacks",
     {{"FRIEND.TLK", "Have fun!\n",
       "Have fun!\n_expr gone = GoToMap(\"./MAP1.DEF\", 16, 16, 3)\n"}},
     "FRIEND.TLK:18: GoToMap(\"./MAP1.DEF\", 16, 16, 3) puts the player on no cell: the place "
     "(16, 16) on layer 3 is on no cell of ./MAP1.DEF (20 by 12 cells, layers 0 to 2)\n"},
    {"GoToMapOutsideTheGameFolder",
     {SpaceTalkRuns("GoToMap(\"../MAP1.DEF\", 16, 16, 0)")},
     "WHAT.TLK:5: GoToMap(\"../MAP1.DEF\", ...) names a map outside the game's folder: the engine "
     "refuses it\n"},
    {"ExitOffTheCellGrid",
     {{"MAP1.DEF", kMapEnd, OwnExit("        X 17\n        Y 32\n")}},
     "MAP1.DEF:44: the exit's own place (17, 32) is off the cell grid (X and Y multiples of 16), "
     "so "
     "only a player walking through that pixel takes it\n"},
    {"ExitBeyondItsMap",
     {{"MAP1.DEF", kMapEnd, OwnExit("        X 320\n")}},
     "MAP1.DEF:44: the exit's own place (320, 0) on layer 0 is on no cell of MAP1.DEF (20 by 12 "
     "cells, layers 0 to 2)\n"},
    {"ExitOnALayerItsMapLacks",
     {{"MAP1.DEF", kMapEnd, OwnExit("        Layer 3\n")}},
     "MAP1.DEF:44: the exit's own place (0, 0) on layer 3 is on no cell of MAP1.DEF (20 by 12 "
     "cells, layers 0 to 2)\n"},
    {"ExitToAMapOutsideTheGameFolder",
     {{"MAP1.DEF", kMapEnd, OwnExit("        Map \"../MAP1.DEF\"\n")}},
     "MAP1.DEF:44: the exit's map ../MAP1.DEF lies outside the game's folder: the engine refuses "
     "it\n"},
    {"EndlessWalkInTheMapBlock",
     {{"MAP1.DEF", "    SpriteSet_0 \"SPRITES0.PCX\"\n",
       "    SpriteSet_0 \"SPRITES0.PCX\"\n    #while 1\n    #endwhile\n"}},
     kEndless},
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as Case.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Holds no state: the folder is made in the test body, so one case cannot see another's plants.
class GameLint : public testing::TestWithParam<Case> {};

TEST_P(GameLint, FindsThePlantedFaultAtItsFileAndLine) {
  const Case& c = GetParam();
  TempFolder game("game_lint");
  // The edits land in the copy, and the built starter stays as it is for the other cases and
  // tests.
  std::filesystem::copy(kStarter, game.path(), std::filesystem::copy_options::recursive);
  for (const Plant& plant : c.plants) Apply(game, plant);
  // The case table cannot name another file's bytes, so its empty plant is filled here with
  // SKIN.PCX, a picture of 32 by 16 pixels and so smaller than the cutting grid. This goes by the
  // name alone: another case whose first plant is TILES1.PCX would get the same picture.
  if (c.plants[0].file == "TILES1.PCX") game.Write("TILES1.PCX", game.Read("SKIN.PCX"));
  // Apply can write an empty file but not delete one, so the file is removed afterwards. The test
  // for an empty `from` keeps the SpaceTalkRuns cases out, as they edit WHAT.TLK and need it. A
  // case that rewrites WHAT.TLK whole as its first plant would lose it here.
  if (c.plants[0].file == "WHAT.TLK" && c.plants[0].from.empty()) {
    std::filesystem::remove(game / "WHAT.TLK");
  }
  ChildRun run = LintIn(game);
  EXPECT_EQ(run.status, 1) << run.output;
  // The line break put before both strings ties the match to the start of a line, also for the
  // first line of the output. Further findings are allowed, since one plant can cause several.
  EXPECT_NE(("\n" + run.output).find("\n" + c.finding), std::string::npos) << run.output;
  // The findings belong on standard output; text on the error stream fails the case even when the
  // finding is there.
  EXPECT_EQ(run.errors, "");
}

// Names each test after its case instead of its index, so a failure reads as
// GameLint.../MisspelledKey and adding a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Faults, GameLint, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Bodies run whole carry out their first line: a directive there is no fault.
TEST(GameLintClean, ADirectiveFirstInABodyRunWholeIsNoFault) {
  TempFolder game("game_lint");
  std::filesystem::copy(kStarter, game.path(), std::filesystem::copy_options::recursive);
  // The directive is the first line of "#on_move", not of the actor, whose own first line stays a
  // setting. The case DirectiveFirstInAnActor has the opposite placing and is a fault.
  Apply(game, {"MAP1.DEF", "        Y 112\n    #end",
               "        Y 112\n        #on_move\n            _expr steps = steps + 1\n"
               "        #end\n    #end"});
  // Covers the other two script blocks, "#on_step" and "#on_enter". The spot must not bring
  // findings of its own, so it has a block to run and stands at (16, 16), on the cell grid and
  // inside the map.
  Apply(game, {"MAP1.DEF", kMapEnd,
               kMapEndBefore +
                   "    #spot\n        X 16\n        Y 16\n        Layer 1\n        #on_step\n"
                   "            _expr plates = plates + 1\n        #end\n    #end\n"
                   "    #on_enter\n        _expr visits = visits + 1\n    #end\n#end"});
  ChildRun run = LintIn(game);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.status, 0);
}

// deflint FILE.TLK alone prints the line that the game's check prints for it.
TEST(GameLintClean, ATalkFileAloneGetsTheChecksItsGameGivesIt) {
  TempFolder game("game_lint");
  std::filesystem::copy(kStarter, game.path(), std::filesystem::copy_options::recursive);
  Apply(game, {"FRIEND.TLK", "callmenu ask", "callmenu asq"});
  Apply(game, {"FRIEND.TLK", "#node next\n", "#node next\n_expr told = 1\n"});
  Apply(game, {"FRIEND.TLK", "Goodbye #endconv", "Godbye #endconv\nmenuitme Bye #endconv"});
  ChildRun whole = LintIn(game);
  // Run in the same folder with a relative name, so that both runs print the file as "FRIEND.TLK"
  // and can be compared as they are.
  ChildRun alone = LintIn(game, {"FRIEND.TLK"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(
      alone.output,
      "FRIEND.TLK:6: \"callmenu\" leads to the menu \"asq\", which the file does not have, so "
      "the conversation ends there\n"
      "FRIEND.TLK:12: \"menuitme\" is not a key read in \"#menu\": did you mean menuitem?\n"
      "FRIEND.TLK:16: \"_expr told = 1\" stands first in \"#node\" (line 15), whose lines "
      "lookups search: it is never carried out; put a setting or a comment line before it\n");
  // Holds because the plants are all in FRIEND.TLK: a finding in another file would show up in the
  // whole game's output alone.
  EXPECT_EQ(whole.output, alone.output);
}

TEST(GameLintClean, FindsNothingInTheBundledGamesAndTheStarter) {
  // An empty working folder, so the game checked can come only from the argument and not from
  // where the tool is run.
  TempFolder elsewhere("game_lint");
  for (const char* folder : {"/game/data", "/game/starter"}) {
    SCOPED_TRACE(folder);
    ChildRun run = LintIn(elsewhere, {std::string(BUILD_ROOT) + folder});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
  }
}

// A map named by many spellings, and through a link, is one map: checked
// once, each of its findings printed once.
TEST(GameLintClean, ReportsEachFindingOnceHoweverItsMapIsNamed) {
  // Each round of the loop adds two spellings, one in an exit and one in a GoToMap call, so 60
  // rounds make 120 names for one map, besides the link.
  constexpr int kSpellings = 60;
  TempFolder game("game_lint");
  std::filesystem::copy(kStarter, game.path(), std::filesystem::copy_options::recursive);
  // The link's target is relative and is looked up from the link's own folder, so it leads to the
  // MAP1.DEF of this copy.
  std::filesystem::create_symlink("MAP1.DEF", game / "MAP2.DEF");
  std::string exits =
      kMapEndBefore + "    #exit\n        X 16\n        Map \"MAP2.DEF\"\n    #end\n";
  std::string calls;
  for (int i = 0; i < kSpellings; ++i) {
    std::string folder = "d" + std::to_string(i);
    // The folder has to exist, or the system could not follow "d0/../MAP1.DEF" to the map.
    std::filesystem::create_directory(game / folder);
    // X runs from 32 to 176 in steps of 16 and then starts over, which keeps the exits on the cell
    // grid and inside the map's 320 pixels, so they give no findings of their own.
    exits += "    #exit\n        X " + std::to_string(32 + 16 * (i % 10)) + "\n        Map \"" +
             folder + "/../MAP1.DEF\"\n    #end\n";
    // Round 0 gives "./MAP1.DEF" and round 2 ".///MAP1.DEF": repeated slashes count as one, so the
    // names differ as text but not as paths.
    calls += "_expr gone = GoToMap(\"." + std::string(i, '/') + "/MAP1.DEF\", 16, 16, 0)\n";
  }
  // The exits took the place of kMapEnd, so the map's "#end" is put back after them.
  Apply(game, {"MAP1.DEF", kMapEnd, exits + "#end"});
  // One misspelling brings two findings. With no Height read, the map counts as 32 cells high, and
  // 20 * 32 * 3 = 1920 bytes no longer fit the file's 720.
  Apply(game, {"MAP1.DEF", "Height 12", "Heigth 12"});
  Apply(game, {"WHAT.TLK", "endconv", calls + "endconv"});
  ChildRun run = LintIn(game);
  EXPECT_EQ(run.status, 1);
  // Compared in full, so a finding printed again for another spelling of the map fails the test.
  EXPECT_EQ(run.output,
            "MAP1.DEF:5: \"Heigth\" is not a key read in \"#map\": did you mean Height?\n"
            "MAP1.DEF:8: the cell file MAP1.MAP has 720 bytes, but the map's 20 by 32 cells in 3 "
            "layers need 1920, so the map is drawn shifted\n");
  EXPECT_EQ(run.errors, "");
}

// The folder's name stands before each file's, so that a finding can be
// opened from where deflint was run.
TEST(GameLintClean, NamesTheFilesWithTheFolderGiven) {
  TempFolder game("game_lint");
  std::filesystem::copy(kStarter, game.path(), std::filesystem::copy_options::recursive);
  game.Write("FONT.BIN", "x");
  TempFolder elsewhere("game_lint");
  // Run from another folder with the game as argument, unlike the cases above, which run inside
  // the game and get bare file names.
  ChildRun run = LintIn(elsewhere, {game.str()});
  EXPECT_EQ(run.status, 1);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the folder's path, the file name and the finding.
  EXPECT_EQ(run.output.rfind(game / "FONT.BIN" + ":1: the font has 1 bytes", 0), 0u) << run.output;
}

}  // namespace
