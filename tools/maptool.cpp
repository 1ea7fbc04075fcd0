// maptool: turns the map source text that game makers edit into the
// engine's cell file and back, and imports maps saved by the Tiled editor.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamefiles.h"
#include "common/toolmain.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "lint/deflint_lines.h"
#include "tools/maptool_places.h"
#include "tools/maptool_source.h"
#include "tools/maptool_tiledmap.h"
#include "lint/walkbound.h"
#include "video/pngio.h"
#include "world/tilemap.h"

namespace {

// Runs one of four conversions between map source text, raw cell files and Tiled maps, chosen by
// the first word of the command line. main gives ToolMain a callback that parses the words into
// Arguments, and Run passes these to the function of the command, which first refuses arguments
// and options it does not take. Building, writing as text and importing work on a MapGrid, whose
// cells alone make up a cell file, so the map's size has to come from elsewhere. Wrong use is
// thrown as UsageError and bad data as FatalError, while notes stop nothing. A command finishes
// reading and converting before it writes its first output.
constexpr int kFailed = 1;
constexpr ReadLimit kCellFileLimit{kMaxMapCells, "a cell file the engine can load"};

constexpr const char* kUsageText =
    "usage: maptool build SOURCE.txt OUT.MAP\n"
    "       maptool text IN.MAP WIDTH HEIGHT LAYERS [--keys SOURCE.txt]\n"
    "       maptool text IN.MAP --def MAP1.DEF [--keys SOURCE.txt]\n"
    "       maptool import-tiled MAP.tmx OUT.txt [--keys SOURCE.txt] [--objects MAP1.DEF]\n"
    "       maptool import-tiled MAP.tmx --map OUT.MAP [--objects MAP1.DEF]\n"
    "       maptool export-tiled MAP1.DEF OUT.tmx\n";

constexpr const char* kHelp =
    "build turns a map source into a cell file. text writes a cell file as a\n"
    "map source on standard output; its size comes from the arguments or from\n"
    "the #map block of a map definition. With --keys, the key lines of that\n"
    "map source are used and every layer whose values all have a key is\n"
    "written in key characters (the first character given for a value); any\n"
    "other layer, and every layer without --keys, is written as csv.\n"
    "import-tiled reads a map saved by Tiled, as TMX (.tmx) or JSON (.json),\n"
    "its tile layers as CSV or base64, compressed with zlib or gzip or not,\n"
    "and writes it as a map source (as text does) or, with --map, as a cell\n"
    "file. Each tile layer becomes a map layer; Tiled's tile n of the tile set\n"
    "is cell value n+1, an empty cell 0. With --objects, the rectangles of its\n"
    "object layers set the places of the map definition: those named \"exit\"\n"
    "and \"spot\" become its #exit and #spot blocks, in order, their custom\n"
    "properties the blocks' other keys (Map, ToX, ToY, ToLayer; Name, Script),\n"
    "and one named after an actor moves that actor; the layer is the last tile\n"
    "layer before the object layer. Only lines whose values change are\n"
    "rewritten.\n"
    "export-tiled writes the map of a map definition, loaded as the engine\n"
    "loads it, as a Tiled map, OUT.tmx or OUT.json, with its tile set packed\n"
    "into a plain grid of 18 tiles to a row, OUT-tiles.png beside it, and its\n"
    "exits, spots and actors in an object layer after each tile layer;\n"
    "import-tiled of that file gives the cell file and the places back byte\n"
    "for byte.\n"
    "\n"
    "A map source:\n"
    "  # a comment: a line whose first character is '#', outside the rows\n"
    "  map WIDTH HEIGHT LAYERS      the first line; 1..65535, layers 1..255\n"
    "  key C VALUE                  C any printable character but blank,\n"
    "                               VALUE 0..255; holds for the rest of the file\n"
    "  layer N                      then HEIGHT rows of WIDTH key characters\n"
    "  layer N csv                  then HEIGHT rows of WIDTH numbers, with commas\n"
    "Every layer 0..LAYERS-1 comes once, in any order. Value 0 is an empty\n"
    "cell, v shows tile picture v-1, 199..255 are the animated tiles.\n";

constexpr ToolUsage kUsage{"maptool", kUsageText, kHelp};

// The command line: a command, its plain arguments and its options.
struct Arguments {
  std::string command;
  std::vector<std::string> plain;
  // An empty string stands for an option that was not given; the commands test for that with
  // empty().
  std::string keys, def, map, objects;
};

// The command line read; one of another form throws UsageError.
Arguments ParseArguments(int argc, char** argv) {
  if (argc < 2) throw UsageError("");
  Arguments args;
  args.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    // Points at the field that the option fills, so the check and the assignment below serve all
    // four options; null means the word is no option.
    std::string* option = word == "--keys"      ? &args.keys
                          : word == "--def"     ? &args.def
                          : word == "--map"     ? &args.map
                          : word == "--objects" ? &args.objects
                                                : nullptr;
    if (!option) {
      // A lone "-" passes as a plain argument, but a negative number such as "-5" is taken for an
      // unknown option.
      if (word.size() > 1 && word[0] == '-') throw UsageError("unknown option " + word);
      args.plain.push_back(word);
      continue;
    }
    // A field that is already filled means the option came twice. The next word is taken as the
    // value whatever it looks like, so "--keys --def" sets keys to "--def".
    if (i + 1 >= argc || !option->empty()) throw UsageError(word + " wants one value");
    *option = argv[++i];
  }
  return args;
}

[[noreturn]] void WrongArguments(const Arguments& args) {
  throw UsageError("wrong arguments for " + args.command);
}

std::string ReadText(const std::string& name, const ReadLimit& limit) {
  // The bytes are copied as they stand, so line ends reach the parsers unconverted.
  std::vector<std::uint8_t> bytes = ReadFileBytes(name, limit, FileOrigin::kUser);
  return std::string(bytes.begin(), bytes.end());
}

// Goes to standard error because the text command writes its map source to standard output, where
// a note would end up inside the map.
void Note(const std::string& text) { std::fprintf(stderr, "maptool: note: %s\n", text.c_str()); }

// What the engine will refuse to load, said while the file is still at hand.
void NoteEngineLimits(const MapGrid& grid) {
  // Both limits are only noted: the caller goes on and writes the map. A map can break both and
  // then gets two notes.
  if (grid.layers > kMaxLayers) {
    Note("the engine loads maps of at most " + std::to_string(kMaxLayers) + " layers");
  }
  if (grid.cells.size() > kMaxMapCells) Note("the engine cannot hold a map of this size");
}

int Build(const Arguments& args) {
  if (args.plain.size() != 2 || !args.keys.empty() || !args.def.empty() || !args.map.empty() ||
      !args.objects.empty()) {
    WrongArguments(args);
  }
  const std::string& name = args.plain[0];
  // The whole source is parsed before the output is touched, so an exception here leaves an
  // existing OUT.MAP as it was.
  MapSource source = ParseMapSource(ReadText(name, kMapSourceLimit), name);
  NoteEngineLimits(source.grid);
  // Only the cells are written, with no header. Width, height and layer count are lost here, which
  // is why the text command has to be told them.
  WriteFileSafely(args.plain[1], source.grid.cells);
  return 0;
}

// A size argument: a whole number within its range.
int SizeArgument(const std::string& word, const char* what, int high) {
  std::int32_t value = 0;
  // The number is looked at only when the whole word converted. Zero is refused here, unlike in a
  // map definition, where it means the default.
  if (!TryStrToInt(word, value) || value < 1 || value > high) {
    throw FatalError(std::string(what) + " must be 1.." + std::to_string(high) + ", not '" + word +
                     "'");
  }
  return value;
}

// Width, Height and Layers of the "#map" block, read as the engine reads
// them: a missing, empty or zero setting takes the default.
void ReadDefSize(const std::string& name, MapGrid& grid) {
  TextList kinds;
  // The block kinds have to be registered before the load, which is given them to read the file's
  // blocks.
  RegisterBlockKinds(kinds, kMapBlockKinds);
  DefTree tree;
  LoadDefFile(tree, kinds, name, FileOrigin::kUser);
  DefCursor cursor;
  DefLine* block = FindLine(cursor, tree, "#map", false);
  if (!block) throw FatalError(name + ": no #map block");
  auto setting = [block](const char* key, int fallback) {
    // Keeps the low 16 bits, so 65537 becomes 1 and -1 becomes 65535. The test for zero comes
    // after the mask, so 65536 also takes the fallback.
    int value = StrToInt(GetValue(block, key)) & 0xFFFF;
    return value == 0 ? fallback : value;
  };
  grid.width = setting("Width", 32);
  grid.height = setting("Height", 32);
  grid.layers = setting("Layers", 1);
  // Only Layers needs a check: the mask already holds all three settings to 65535, which a map
  // source can state as a width or height but not as a layer count.
  if (grid.layers > kMaxSourceLayers) {
    throw FatalError(name + ": Layers is " + std::to_string(grid.layers) + ", at most " +
                     std::to_string(kMaxSourceLayers) + " can be written");
  }
}

void WriteStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  FinishStandardOutput();
}

// Writes the grid as a map source, in the key form where the keys allow.
std::string SourceText(const MapGrid& grid, const std::string& keysFile) {
  // Stays empty without a keys file, and the layers are then written as csv.
  MapKeys keys;
  if (!keysFile.empty()) keys = ParseMapKeys(ReadText(keysFile, kMapSourceLimit), keysFile);
  std::vector<int> csvLayers;
  std::string text = WriteMapSource(grid, keys, &csvLayers);
  for (int layer : csvLayers) {
    Note("layer " + std::to_string(layer) + " holds values without a key, written as csv");
  }
  return text;
}

int Text(const Arguments& args) {
  bool fromDef = !args.def.empty();
  // With --def the cell file is the only plain argument; without it the three sizes must follow.
  // Giving both forms at once is refused by the count.
  if (args.plain.size() != (fromDef ? 1u : 4u) || !args.map.empty() || !args.objects.empty()) {
    WrongArguments(args);
  }
  const std::string& name = args.plain[0];
  MapGrid grid;
  if (fromDef) {
    ReadDefSize(args.def, grid);
  } else {
    grid.width = SizeArgument(args.plain[1], "WIDTH", kMaxMapSide);
    grid.height = SizeArgument(args.plain[2], "HEIGHT", kMaxMapSide);
    grid.layers = SizeArgument(args.plain[3], "LAYERS", kMaxSourceLayers);
  }
  grid.cells = ReadFileBytes(name, kCellFileLimit, FileOrigin::kUser);
  // The leading 64-bit 1 makes each product 64 bits wide. The largest size allowed, 65535 x 65535
  // x 255, is about 1.1 million million cells and would overflow an int.
  std::uint64_t needed = std::uint64_t{1} * grid.width * grid.height * grid.layers;
  // A cell file holds one byte a cell, so its length is the one check on the stated size: 32 x 32
  // x 1 needs exactly 1024 bytes. A wrong size with the same product, such as 16 x 64, passes.
  if (grid.cells.size() != needed) {
    throw FatalError(name + " holds " + std::to_string(grid.cells.size()) + " bytes, a map of " +
                     std::to_string(grid.width) + " x " + std::to_string(grid.height) + " x " +
                     std::to_string(grid.layers) + " cells needs " + std::to_string(needed));
  }
  WriteStandardOutput(SourceText(grid, args.keys));
  return 0;
}

// A name as one comment line shows it: control characters become blanks.
std::string OneLine(std::string name) {
  // A line break in a name would end the comment and leave the rest to be read as map source. The
  // cast keeps bytes of 128 and more, as in UTF-8 names, which would be negative where char is
  // signed and so turn into blanks.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
  return name;
}

// Comment lines naming where the map came from and each layer's name in Tiled.
std::string ImportComments(const std::string& file, const TiledImport& import) {
  std::string text = "# Tiled map " + OneLine(file) + "\n";
  for (std::size_t layer = 0; layer < import.layerNames.size(); ++layer) {
    text += "# layer " + std::to_string(layer) + ": " + OneLine(import.layerNames[layer]) + "\n";
  }
  return text;
}

int ImportTiled(const Arguments& args) {
  bool toMap = !args.map.empty();
  // With --map the output name comes from the option, so one plain argument is left. --keys is
  // refused there because a cell file has no key characters.
  if (args.plain.size() != (toMap ? 1u : 2u) || (toMap && !args.keys.empty()) ||
      !args.def.empty()) {
    WrongArguments(args);
  }
  const std::string& name = args.plain[0];
  bool places = !args.objects.empty();
  TiledImport import = ImportTiledMap(ReadText(name, kTiledMapLimit), name, places);
  NoteEngineLimits(import.grid);
  // Everything is read and checked before anything is written.
  std::string def, placed;
  if (places) {
    def = ReadText(args.objects, kDefFileLimit);
    // SetMapPlaces reads its own result back and throws when the places differ, so it has to run
    // before the first write; otherwise a new map could stand beside an old definition.
    placed = SetMapPlaces(def, args.objects, import.grid.layers, import.places);
  }
  if (toMap) {
    WriteFileSafely(args.map, import.grid.cells);
  } else {
    std::string text = ImportComments(name, import) + SourceText(import.grid, args.keys);
    WriteFileSafely(args.plain[1], std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  // Without --objects both strings are empty and nothing is written. They are also equal when no
  // place changed, and the definition file is then left alone.
  if (placed != def) {
    WriteFileSafely(args.objects, std::vector<std::uint8_t>(placed.begin(), placed.end()));
  }
  return 0;
}

// "OUT.tmx" -> "OUT-tiles.png", the tile set picture beside the map.
std::filesystem::path TileSetPicture(const std::filesystem::path& out) {
  std::filesystem::path picture = out;
  // stem() drops only the last extension, so "a.b.tmx" gives "a.b-tiles.png". The folder of the
  // output is kept.
  return picture.replace_filename(out.stem().string() + "-tiles.png");
}

// The format the name's extension asks for.
TiledFormat ExportFormat(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  // Lower case lets "MAP.TMX" through. The parameter is unsigned char because std::tolower is
  // undefined for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".tmx" && extension != ".json") {
    throw FatalError(name + ": a Tiled map is written as .tmx or .json; name it so");
  }
  return TiledFormatOf(name, "");
}

// The places Tiled can show; a note for each that lies on a layer the map lacks.
std::vector<MapPlace> ShownPlaces(const std::string& def, int layers) {
  std::vector<MapPlace> shown;
  // The reference is not const so that a place that is shown can be moved out of the temporary
  // list, which lives until the loop ends.
  for (MapPlace& place : ReadMapPlaces(ReadText(def, kDefFileLimit), def)) {
    if (OnMapLayers(place, layers)) {
      shown.push_back(std::move(place));
      continue;
    }
    // An actor is told by its own name, since PlaceObjectName gives an empty string for that kind.
    std::string what = place.kind == PlaceKind::kActor ? "the actor \"" + place.name + "\""
                                                       : std::string(PlaceObjectName(place.kind));
    Note(what + " at x " + std::to_string(place.x) + ", y " + std::to_string(place.y) +
         " is on layer " + std::to_string(place.layer) +
         ", which the map does not have; Tiled does not show it");
  }
  return shown;
}

// Loads the map as the engine does, its walks bounded: a loop that the
// engine's walk never leaves is refused, naming its line of the file
// `shown` (the name as the command line gives it).
void LoadBounded(TileMap& map, const std::string& name, const std::string& shown) {
  // Has to exist before LoadMap starts and is asked for its finding afterwards, so it is declared
  // outside the try block.
  ToolWalkBound bound;
  try {
    LoadMap(map, name);
  } catch (const FatalError&) {
    if (!bound.EndlessLoop()) throw;  // else what the cut walks read is at fault
  }
  // Reached after a normal load as well as after a swallowed error, because a walk that was cut
  // short need not make LoadMap fail. The line number is looked up in the map's own tree, which
  // holds the loop's line.
  if (const DefLine* loop = bound.EndlessLoop()) {
    throw FatalError(shown + ":" + std::to_string(LineNumbers(map.Tree).Of(loop)) + ": " +
                     EndlessLoopReport(*loop) + ": the engine never finishes loading the map");
  }
}

// Loads the map from its definition's folder, where the names it holds
// are found, and writes it for Tiled.
int ExportTiled(const Arguments& args) {
  if (args.plain.size() != 2 || !args.keys.empty() || !args.def.empty() || !args.map.empty() ||
      !args.objects.empty()) {
    WrongArguments(args);
  }
  namespace fs = std::filesystem;
  // Comes first so that a wrong output extension is refused before the map is loaded.
  TiledFormat format = ExportFormat(args.plain[1]);
  // Both names are made absolute before the current folder changes below; a relative output name
  // would otherwise land in the definition's folder.
  fs::path def = fs::absolute(args.plain[0]), file = fs::absolute(args.plain[1]);
  fs::path picture = TileSetPicture(file);
  // Changes the folder of the whole process and does not change it back, so from here on a
  // relative name means one beside the definition.
  fs::current_path(def.parent_path());
  TileMap map;
  LoadBounded(map, def.filename().string(), args.plain[0]);
  Palette palette{};
  // Needs the loaded map, which names the tile set file, and the folder set above, from which that
  // name is found.
  LoadPalette(palette, map.TileSetFileName.view());
  std::vector<MapPlace> places = ShownPlaces(def.filename().string(), map.Layers);
  // The map gets the picture's file name without a folder, so the two files have to stay side by
  // side.
  TiledExport out = ExportTiledMap(map, palette, picture.filename().string(), places, format);
  // The picture is written before the map that refers to it, so if this throws, no new map is left
  // pointing at a missing picture.
  WriteRgbPng(picture.string(), out.imageWidth, out.imageHeight, out.rgba, true);
  WriteFileSafely(file.string(), std::vector<std::uint8_t>(out.text.begin(), out.text.end()));
  return 0;
}

int Run(const Arguments& args) {
  if (args.command == "build") return Build(args);
  if (args.command == "text") return Text(args);
  if (args.command == "import-tiled") return ImportTiled(args);
  if (args.command == "export-tiled") return ExportTiled(args);
  throw UsageError("no command " + args.command);
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    // Parsed inside the callback so that a UsageError from here is thrown within ToolMain, as
    // those from Run are.
    Arguments args = ParseArguments(argc, argv);
    // The second argument is the first plain argument, mostly the input file, or the command
    // itself when there is none.
    return RunTool(kUsage.program, args.plain.empty() ? args.command : args.plain[0], kFailed,
                   [&] { return Run(args); });
  });
}
