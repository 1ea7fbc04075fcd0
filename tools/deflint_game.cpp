// The whole-game walk. Settings are read with the engine's own lookups
// (each a walk of its block, as the map loader makes them), pictures with
// the engine's PCX decoder; a fault is reported at the line that names the
// file at fault, or at the "#map" line when the engine takes a default.
#include "tools/deflint_game.h"

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamefiles.h"
#include "common/textlines.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "tools/deflint_file.h"
#include "tools/deflint_keys.h"
#include "tools/deflint_talk.h"
#include "tools/fonttool_font.h"
#include "tools/toolmain.h"
#include "ui/skin.h"
#include "video/font.h"
#include "video/pcx.h"
#include "world/actor.h"
#include "world/cells.h"
#include "world/mapsettings.h"

namespace {

// The size a sheet must have for every slot of the cutting grid to lie on it.
constexpr SheetCorner kGridEnd{SheetSlotCorner(kSheetSlots - 1).x + kTileSize,
                               SheetSlotCorner(kSheetSlots - 1).y + kTileSize};

constexpr int kActorPictures = 2;  // the slots an actor standing facing down shows in turn

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A loaded picture, or why it could not be loaded.
struct Picture {
  std::unique_ptr<Image> image;
  std::string fault;
};

// Whether the slot of the sheet holds a pixel of a colour other than 0.
bool SlotHasPicture(const Image& sheet, int slot) {
  if (slot >= kSheetSlots) return false;
  SheetCorner corner = SheetSlotCorner(slot);
  for (int y = corner.y; y < corner.y + kTileSize && y < sheet.height; ++y) {
    for (int x = corner.x; x < corner.x + kTileSize && x < sheet.width; ++x) {
      if (sheet.pixels()[std::size_t{sheet.width} * y + x] != 0) return true;
    }
  }
  return false;
}

// The commands of a route that have no direction letter.
std::vector<std::string> LostRouteCommands(std::string_view walk) {
  std::vector<std::string> lost;
  for (std::size_t start = 0; start < walk.size();) {
    std::size_t end = std::min(walk.find(';', start), walk.size());
    std::string_view command = walk.substr(start, end - start);
    if (command.empty() || !IsRouteLetter(command[0])) lost.emplace_back(command);
    start = end + 1;
  }
  return lost;
}

class GameLint {
 public:
  explicit GameLint(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::size_t Run() {
    maps_.push_back(kFirstMapFile);
    while (!maps_.empty()) {
      std::string map = maps_.front();
      maps_.pop_front();
      Guarded(map, [&] { CheckMap(map); });
    }
    Guarded(kSpaceTalkFile, [&] { CheckTalk(kSpaceTalkFile, nullptr); });
    Guarded(kFontFile, [&] { CheckFont(); });
    Guarded(kSkinFileName, [&] { CheckSkin(); });
    // Further kinds of files (sounds, music) are checked here, each by its own routine.
    return Print();
  }

 private:
  // The place of a line that names a file: the file it stands in and its number.
  struct Naming {
    std::string file;
    std::size_t number;
  };

  std::string PathOf(std::string_view name) const {
    return (folder_ / std::string(name)).lexically_normal().string();
  }
  bool Exists(std::string_view name) const { return FileExists(PathOf(name)); }

  void Fault(const std::string& file, std::size_t number, const std::string& message) {
    Faults(file).push_back({number, message});
  }
  void Fault(const Naming& at, const std::string& message) { Fault(at.file, at.number, message); }
  std::vector<LintFault>& Faults(const std::string& file) {
    if (!faults_.count(file)) order_.push_back(file);
    return faults_[file];
  }

  // Runs a file's checks; what the engine would refuse it with is a fault
  // of the whole file.
  template <typename Work>
  void Guarded(const std::string& file, Work work) {
    try {
      work();
    } catch (const FatalError& error) {
      Fault(file, 1, error.what());
    }
  }

  std::size_t Print() {
    std::size_t count = 0;
    for (const std::string& file : order_) {
      SortFaults(faults_[file]);
      PrintFaults(PathOf(file), faults_[file]);
      count += faults_[file].size();
    }
    return count;
  }

  // Loads a definition file of the format and gives it the single file's
  // checks and the check of its keys.
  void LoadChecked(DefTree& tree, const std::string& name, const DefFormat& format) {
    TextList kinds;
    RegisterBlockKinds(kinds, format.kinds);
    LoadDefFile(tree, kinds, PathOf(name));
    ExpectTextFile(PathOf(name), "a definition file");
    for (LintFault& fault : LintDefFile(tree, kinds, &format, PathOf(name))) Faults(name).push_back(fault);
    for (LintFault& fault : CheckKeys(tree, format)) Faults(name).push_back(fault);
  }

  void CheckMap(const std::string& name) {
    if (!checked_.insert(name).second) return;
    if (!Exists(name)) {
      if (name == kFirstMapFile) Fault(name, 1, "the game has no first map: the engine stops");
      return;  // an exit to it is reported at the exit
    }
    DefTree tree;
    LoadChecked(tree, name, *FindFormat("map"));
    DefCursor cursor;
    DefLine* block = FindLine(cursor, tree, "#map", false);
    if (!block) return Fault(name, 1, "there is no \"#map\" block: the engine refuses the map");
    LineNumbers numbers(tree);
    MapFiles files(*this, name, block, numbers);
    files.Check();
  }

  // The checks of one map's "#map" block.
  class MapFiles {
   public:
    MapFiles(GameLint& game, const std::string& name, DefLine* block, const LineNumbers& numbers)
        : game_(game), name_(name), block_(block), numbers_(numbers) {}

    void Check() {
      MapGridSize size = ReadGridSettings(block_);
      CheckCells(size);
      Str255 tiles = ReadFileSetting(block_, "TileSetFileName", kDefaultPicture);
      game_.CheckSheet(tiles.str(), At("TileSetFileName"), "tile set");
      game_.CheckAttributes(AttrFileOf(tiles.view()).str());
      for (int bank = 0; bank < kSpriteBanks; ++bank) banks_[bank] = Bank(bank);
      DefCursor cursor;
      for (DefLine* actor = FindLine(cursor, block_->children, "#actor", false); actor;
           actor = FindAgain(cursor)) {
        CheckActor(actor);
      }
      QueueExits();
    }

   private:
    // Where the setting stands, or the "#map" line when the block has none.
    Naming At(std::string_view key) const { return AtIn(block_, key); }
    Naming AtIn(DefLine* block, std::string_view key) const {
      DefLine* line = FindSetting(block, key);
      return {name_, numbers_.Of(line ? line : block)};
    }

    void CheckCells(const MapGridSize& size) {
      Str255 cells = ReadFileSetting(block_, "MapFileName", DefaultCellFile(name_).view());
      std::error_code error;
      std::uintmax_t bytes = std::filesystem::file_size(game_.PathOf(cells.view()), error);
      if (error) {
        if (FoundFlag) game_.Fault(At("MapFileName"), "the cell file " + cells.str() + " does not exist, so the map is empty");
        return;
      }
      if (bytes == size.cells()) return;
      game_.Fault(At("MapFileName"), "the cell file " + cells.str() + " has " + std::to_string(bytes) +
                                         " bytes, but the map's " + std::to_string(size.width) + " by " +
                                         std::to_string(size.height) + " cells in " +
                                         std::to_string(size.layers) + " layers need " +
                                         std::to_string(size.cells()) + ", so the map is drawn shifted");
    }

    // The picture of the sprite bank, checked; none when it cannot be loaded.
    const Image* Bank(int bank) {
      std::string key = "SpriteSet_" + std::to_string(bank);
      Str255 file = StripQuotes(GetValue(block_, key).view());
      if (file.empty()) file = kDefaultPicture;
      return game_.CheckSheet(file.str(), At(key), "sprite bank " + std::to_string(bank));
    }

    void CheckActor(DefLine* actor) {
      CheckSprite(actor);
      Str255 walk(GetValue(actor, "Walk").view());
      for (const std::string& command : LostRouteCommands(walk.view())) {
        game_.Fault(AtIn(actor, "Walk"), Quoted("Walk " + Trim(walk.view()).str()) + ": the command " +
                                             Quoted(command) + " has no direction (E, N, S or W), so the route starts over there");
      }
      Str255 script = StripQuotes(GetValue(actor, "Script").view());
      if (script.empty()) return;
      Naming at = AtIn(actor, "Script");
      if (!game_.Exists(script.view())) {
        game_.Fault(at, "the talk file " + script.str() + " does not exist, so Ctrl does nothing");
      } else {
        game_.Guarded(script.str(), [&] { game_.CheckTalk(script.str(), &at); });
      }
    }

    void CheckSprite(DefLine* actor) {
      Str255 sprite(GetValue(actor, "Sprite").view());
      std::int32_t bank = StrToInt(NextToken(sprite)) & 0xFF;
      std::int32_t slot = StrToInt(NextToken(sprite)) & 0xFF;
      Naming at = AtIn(actor, "Sprite");
      if (bank >= kSpriteBanks) return game_.Fault(at, "there is no sprite bank " + std::to_string(bank) + " (only 0 and 1), so the actor is invisible");
      if (!banks_[bank]) return;  // the bank's picture is reported where it is named
      for (int frame = 0; frame < kActorPictures; ++frame) {
        if (SlotHasPicture(*banks_[bank], slot + frame)) return;
      }
      game_.Fault(at, "slots " + std::to_string(slot) + " and " + std::to_string(slot + 1) + " of sprite bank " +
                          std::to_string(bank) + " hold no picture (every pixel colour 0), so the actor is invisible");
    }

    // The maps the exits lead to are checked in turn.
    void QueueExits() {
      DefCursor cursor;
      for (DefLine* exit = FindLine(cursor, block_->children, "#exit", false); exit; exit = FindAgain(cursor)) {
        Str255 target = ReadFileSetting(exit, "Map", name_);
        game_.maps_.push_back(target.str());
      }
    }

    GameLint& game_;
    const std::string& name_;
    DefLine* block_;
    const LineNumbers& numbers_;
    std::array<const Image*, kSpriteBanks> banks_{};
  };

  // Loads a tile set or sprite bank once and checks that it covers the grid;
  // the picture, or none when it cannot be loaded.
  const Image* CheckSheet(const std::string& file, const Naming& at, const std::string& what) {
    Picture& picture = pictures_[file];
    if (!picture.image && picture.fault.empty()) LoadPicture(file, picture);
    if (!picture.fault.empty()) {
      Fault(at, "the " + what + " " + file + ": " + picture.fault + ": the engine stops");
      return nullptr;
    }
    const Image& image = *picture.image;
    if (image.width < kGridEnd.x || image.height < kGridEnd.y) {
      Fault(at, "the " + what + " " + file + " is " + std::to_string(image.width) + " by " +
                    std::to_string(image.height) + " pixels, smaller than the cutting grid (" +
                    std::to_string(kGridEnd.x) + " by " + std::to_string(kGridEnd.y) +
                    "), so the slots past its edges are empty");
    }
    return picture.image.get();
  }

  void LoadPicture(const std::string& file, Picture& picture) {
    if (!Exists(file)) {
      picture.fault = "does not exist";
      return;
    }
    try {
      LoadPcx(picture.image, PathOf(file));
    } catch (const FatalError& error) {
      picture.fault = error.what();
    }
  }

  // Words of the attribute file that mean nothing; the file may be missing.
  void CheckAttributes(const std::string& file) {
    if (!checked_.insert(file).second || !Exists(file)) return;
    std::vector<std::uint8_t> bytes = ReadFileBytes(PathOf(file), kDefFileLimit);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t number = 0;
    for (std::string_view line : SplitLines(text)) {
      ++number;
      for (const Str255& word : UnknownAttrWords(line)) {
        Fault(file, number, Quoted(word.view()) + " is no attribute word, so it does nothing");
      }
    }
  }

  // A conversation; `at` is the line that names it, none for WHAT.TLK,
  // which the engine cannot start without.
  void CheckTalk(const std::string& file, const Naming* at) {
    if (!checked_.insert(file).second) return;
    if (!at && !Exists(file)) return Fault(file, 1, "the file does not exist: the engine stops");
    DefTree tree;
    LoadChecked(tree, file, *FindFormat("talk"));
    for (LintFault& fault : CheckTalkLinks(tree)) Faults(file).push_back(fault);
  }

  void CheckFont() {
    std::error_code error;
    std::uintmax_t bytes = std::filesystem::file_size(PathOf(kFontFile), error);
    if (error) return Fault(kFontFile, 1, "the font does not exist: the engine stops");
    if (bytes < fonttool::kFontFileBytes) {
      Fault(kFontFile, 1, "the font has " + std::to_string(bytes) + " bytes, a whole one " +
                              std::to_string(fonttool::kFontFileBytes) + ", so the glyphs past its end are blank");
    } else if (bytes > kFontBufferBytes) {
      Fault(kFontFile, 1, "the font has " + std::to_string(bytes) + " bytes, a whole one " +
                              std::to_string(fonttool::kFontFileBytes) + ": is it a font?");
    }
  }

  void CheckSkin() {
    if (!Exists(kSkinFileName)) return;
    DefTree tree;
    LoadChecked(tree, kSkinFileName, *FindFormat("skin"));
    CheckSkinPieces(tree);
  }

  // Each piece's rectangle against the picture the skin cuts it from.
  void CheckSkinPieces(const DefTree& tree) {
    const Image* source = nullptr;
    std::string sourceName;
    std::size_t number = 0;
    VisitDefLines(tree, [&](const DefLine& line, std::size_t depth) {
      ++number;
      if (depth == 0 && line.key == "#image") {
        Str255 value(line.value.view());
        sourceName = StripQuotes(NextToken(value).view()).str();
        source = SkinPicture(sourceName, number);
      } else if (depth == 1 && line.lineClass == KeywordLine) {
        CheckSkinRect(line, number, source, sourceName);
      }
      return line.lineClass != BuildLine;
    });
  }

  const Image* SkinPicture(const std::string& file, std::size_t number) {
    Picture& picture = pictures_[file];
    if (!picture.image && picture.fault.empty()) LoadPicture(file, picture);
    if (picture.fault.empty()) return picture.image.get();
    Fault(kSkinFileName, number, "the skin's picture " + file + ": " + picture.fault + ": the engine stops");
    return nullptr;
  }

  void CheckSkinRect(const DefLine& line, std::size_t number, const Image* source, const std::string& name) {
    Str255 value(line.value.view());
    std::int32_t rect[4];
    for (std::int32_t& side : rect) side = static_cast<std::int16_t>(StrToInt(NextToken(value)));
    std::string piece = Quoted(line.key.str() + " " + Trim(line.value.view()).str());
    if (!source) return Fault(kSkinFileName, number, piece + " has no picture to be cut from (no \"#image\" before it)");
    if (rect[0] >= 0 && rect[1] >= 0 && rect[0] <= rect[2] && rect[1] <= rect[3] &&
        rect[2] < source->width && rect[3] < source->height) {
      return;
    }
    Fault(kSkinFileName, number, piece + ": the rectangle is not inside " + name + " (" +
                                     std::to_string(source->width) + " by " + std::to_string(source->height) +
                                     " pixels, corners 0 0 to " + std::to_string(source->width - 1) + " " +
                                     std::to_string(source->height - 1) + ")");
  }

  std::filesystem::path folder_;
  std::deque<std::string> maps_;                 // maps still to be checked
  std::set<std::string> checked_;                // definition and attribute files checked
  std::map<std::string, Picture> pictures_;      // pictures loaded, by name
  std::map<std::string, std::vector<LintFault>> faults_;
  std::vector<std::string> order_;               // the files with faults, in the order met
};

}  // namespace

std::size_t LintGame(const std::string& folder) { return GameLint(folder).Run(); }
