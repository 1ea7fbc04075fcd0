// The whole-game walk. Settings are read with the engine's own lookups
// (each a walk of its block, as the map loader makes them), pictures with
// the engine's PCX decoder; a fault is reported at the line that names the
// file at fault, or at the "#map" line when the engine takes a default.
#include "lint/deflint_game.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamefiles.h"
#include "common/gamelang.h"
#include "common/gamepath.h"
#include "common/textlines.h"
#include "common/words.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/gametext.h"
#include "deffile/texthelp.h"
#include "lint/defargs.h"
#include "lint/deflint_case.h"
#include "lint/deflint_file.h"
#include "lint/deflint_keys.h"
#include "lint/deflint_maps.h"
#include "lint/deflint_names.h"
#include "lint/deflint_pictures.h"
#include "lint/deflint_skin.h"
#include "lint/deflint_talk.h"
#include "lint/deflint_text.h"
#include "lint/deflint_walls.h"
#include "lint/walkbound.h"
#include "ui/skin.h"
#include "video/font.h"
#include "world/actor.h"
#include "world/cells.h"
#include "world/gamelist.h"
#include "world/mapsettings.h"

namespace {

constexpr int kActorPictures = 2;  // the slots an actor standing facing down shows in turn
constexpr std::size_t kMaxTranslated = 10000;  // files of one translation looked at, at most

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The size of a file of the game, opened as the engine opens it: none when
// it is missing or a folder; one the engine refuses (a pipe, a device)
// throws the engine's FatalError.
std::optional<std::uint64_t> GameFileSize(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  File file = OpenForReading(path);
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0) ThrowIoError("read", path, errno);
  return static_cast<std::uint64_t>(info.st_size);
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

// The place of a line: the file it stands in and its number.
struct Naming {
  std::string file;
  std::size_t number;
};

// The faults found so far, by file, each once, and the files in the order met.
class Findings {
 public:
  void Add(const std::string& file, std::size_t number, const std::string& message) {
    if (seen_.insert({file, number, message}).second) Of(file).push_back({number, message});
  }
  void Add(const Naming& at, const std::string& message) { Add(at.file, at.number, message); }
  void AddAll(const std::string& file, const std::vector<LintFault>& faults) {
    for (const LintFault& fault : faults) Add(file, fault.number, fault.message);
  }

  // Each file's faults in line order, the files in the order met, each
  // named as `path` gives it.
  template <typename Path>
  std::vector<GameFault> Take(Path path) {
    std::vector<GameFault> all;
    for (const std::string& file : order_) {
      SortFaults(faults_[file]);
      for (LintFault& fault : faults_[file]) all.push_back({path(file), std::move(fault)});
    }
    return all;
  }

 private:
  std::vector<LintFault>& Of(const std::string& file) {
    if (!faults_.count(file)) order_.push_back(file);
    return faults_[file];
  }

  std::map<std::string, std::vector<LintFault>> faults_;
  std::vector<std::string> order_;
  std::set<std::tuple<std::string, std::size_t, std::string>> seen_;
};

// The settings of the game's text that the program had, put back when the
// check that reads the game's own ends (the engine's, when its reload checks).
class KeptGameText {
 public:
  KeptGameText() : kept_(GameText()) {}
  ~KeptGameText() { SetGameText(kept_); }
  KeptGameText(const KeptGameText&) = delete;
  KeptGameText& operator=(const KeptGameText&) = delete;

 private:
  TextSettings kept_;
};

// The kinds of files the walk checks once it has come to them.
enum class FileKind { Map, Talk, Attributes };

// A file named by one that was checked: what it is and its name in the folder.
struct Named {
  FileKind kind;
  std::string name;
};

class GameLint {
 public:
  explicit GameLint(std::filesystem::path folder)
      : folder_(std::move(folder)), pictures_(folder_) {}

  std::vector<GameFault> Run() {
    KeptGameText kept;
    ReadTextSettings();
    Queue({FileKind::Map, kFirstMapFile});
    CheckQueued();
    if (Exists(kSpaceTalkFile)) {
      Queue({FileKind::Talk, kSpaceTalkFile});  // unless an actor's Ctrl runs it too
      CheckQueued();
    } else {
      findings_.Add(kSpaceTalkFile, 1,
                    "the file does not exist: the engine stops" + Hint(kSpaceTalkFile));
    }
    Guarded(kFontFile, [&] { CheckFont(); });
    Guarded(kSkinFileName, [&] { CheckSkin(); });
    // Further kinds of files (sounds, music) are checked here, each by its own routine.
    CheckQueued();  // what WHAT.TLK and SKIN.SKN lead to
    Guarded(kMessagesFile, [&] { CheckMessagesFile(kMessagesFile); });
    CheckTranslations();
    return findings_.Take([this](const std::string& file) { return PathOf(file); });
  }

  // A talk file alone, loaded from the name given with the kinds, its
  // faults named with the name given.
  std::vector<GameFault> RunTalk(DefTree& tree, const TextList& kinds, const std::string& name,
                                 const std::string& given) {
    Guarded(name, [&] { CheckLoadedTalk(tree, kinds, name); });
    return findings_.Take(
        [&](const std::string& file) { return file == name ? given : PathOf(file); });
  }

  std::string PathOf(std::string_view name) const {
    return (folder_ / std::string(name)).lexically_normal().string();
  }
  bool Exists(std::string_view name) const { return FileExists(PathOf(name)); }
  // The hint for a missing file named in another letter case than on disk.
  std::string Hint(std::string_view name) const { return CaseHint(folder_, name); }
  PictureCache& pictures() { return pictures_; }

 private:
  // Runs a file's checks; what the engine would refuse it with is a fault
  // of the whole file.
  template <typename Work>
  void Guarded(const std::string& file, Work work) {
    try {
      work();
    } catch (const FatalError& error) {
      findings_.Add(file, 1, error.what());
    }
  }

  // Checks a file later, once however it is spelled; a name that leaves
  // the folder is not followed (it is reported where it is written).
  void Queue(const Named& file) {
    std::optional<std::string> name = GamePath(file.name);
    if (name) queued_.push_back({file.kind, *name});
  }

  // Checks the queued files in turn, with what they name in their turn.
  void CheckQueued() {
    while (!queued_.empty()) {
      Named file = std::move(queued_.front());
      queued_.pop_front();
      if (!checked_.insert(KeyOf(PathOf(file.name))).second) continue;
      Guarded(file.name, [&] {
        switch (file.kind) {
          case FileKind::Map: return CheckMap(file.name);
          case FileKind::Talk: return CheckTalk(file.name);
          case FileKind::Attributes: return CheckAttributes(file.name);
        }
      });
    }
  }

  // How the game's text is written, from the first map's raw lines: the
  // settings every text file is then read with, and their faults.
  void ReadTextSettings() {
    SetGameText({});
    if (!Exists(kFirstMapFile)) return;
    Guarded(kFirstMapFile, [&] {
      std::vector<std::uint8_t> bytes = ReadFileBytes(PathOf(kFirstMapFile), kDefFileLimit);
      TextSettingLines found =
          ScanTextSettings({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
      SetGameText(found.settings);
      findings_.AddAll(kFirstMapFile, CheckTextSettings(found));
    });
  }

  // Reads a text file of the game as the engine does, with the faults of
  // its UTF-8 reported.
  std::vector<std::uint8_t> ReadText(const std::string& file, const ReadLimit& limit) {
    std::vector<codepage::Fault> faults;
    std::vector<std::uint8_t> bytes =
        ReadGameTextFile(PathOf(file), limit, FileOrigin::kGame, &faults);
    findings_.AddAll(file, TextFaults(faults, GameText().codePage));
    return bytes;
  }

  // The words of a MESSAGES.TXT; the file may be missing.
  void CheckMessagesFile(const std::string& file) {
    if (!Exists(file)) return;
    std::vector<std::uint8_t> text = ReadText(file, kMessagesFileLimit);
    findings_.AddAll(file,
                     CheckMessages({reinterpret_cast<const char*>(text.data()), text.size()}));
  }

  // Every file of every translation: its talk files checked as talk files
  // and against the game's own, its definition files by their format, its
  // MESSAGES.TXT for its words.
  void CheckTranslations() {
    for (const std::string& code : GameLanguages(folder_.string())) {
      std::string folder = std::string(kLanguageFolder) + "/" + code + "/";
      std::error_code error;
      std::size_t seen = 0;
      for (std::filesystem::directory_iterator file(folder_ / folder, error);
           !error && file != std::filesystem::directory_iterator() && ++seen <= kMaxTranslated;
           file.increment(error)) {
        std::error_code kind;
        if (!file->is_regular_file(kind)) continue;
        std::string name = file->path().filename().string();
        Guarded(folder + name, [&] { CheckTranslated(folder + name, name); });
      }
    }
  }

  void CheckTranslated(const std::string& file, const std::string& own) {
    std::string extension = UpperExtension(own);
    if (own == kMessagesFile) return CheckMessagesFile(file);
    const DefFormat* format = extension == "TLK"   ? FindFormat("talk")
                              : extension == "DEF" ? FindFormat("map")
                              : extension == "SKN" ? FindFormat("skin")
                                                   : nullptr;
    if (!format) return;
    DefTree tree;
    if (extension != "TLK") return LoadChecked(tree, file, *format, own);
    TextList kinds;
    LoadText(tree, kinds, file, *format);
    CheckLoadedTalk(tree, kinds, file, own);
    if (!Exists(own)) return;
    DefTree ownTree;
    TextList ownKinds;
    LoadToolDefFile(ownTree, ownKinds, {PathOf(own), format, true});
    findings_.AddAll(file, CompareTalkFiles(ownTree, tree, own));
  }

  static std::string UpperExtension(const std::string& name) {
    std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : extension) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return extension;
  }

  // A talk file; a missing one is reported where it is named.
  void CheckTalk(const std::string& file) {
    if (!Exists(file)) return;
    DefTree tree;
    TextList kinds;
    LoadText(tree, kinds, file, *FindFormat("talk"));
    CheckLoadedTalk(tree, kinds, file);
  }

  void CheckLoadedTalk(DefTree& tree, const TextList& kinds, const std::string& file,
                       const std::string& standsFor = "") {
    CheckLoaded(tree, kinds, file, *FindFormat("talk"), standsFor);
    findings_.AddAll(file, CheckTalkLinks(tree));
  }

  // The words of the attribute file that mean nothing; the file may be missing.
  void CheckAttributes(const std::string& file) {
    if (!Exists(file)) return;
    std::vector<std::uint8_t> bytes = ReadText(file, kAttrFileLimit);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t number = 0;
    for (std::string_view line : SplitLines(text)) {
      ++number;
      for (const Str255& word : UnknownAttrWords(line)) {
        findings_.Add(file, number,
                      Quoted(word.view()) + " is no attribute word, so it does nothing");
      }
    }
  }

  // Loads a definition file of the format and gives it the single file's
  // checks, the check of its keys and a look at the maps its scripts go to.
  // A translation's file stands for the game's own file of its name, and
  // the files it names are the game's, named from the game's folder.
  void LoadChecked(DefTree& tree, const std::string& name, const DefFormat& format,
                   const std::string& standsFor = "") {
    TextList kinds;
    LoadText(tree, kinds, name, format);
    CheckLoaded(tree, kinds, name, format, standsFor);
  }

  // Loads a definition file of the format, with the faults of its UTF-8.
  void LoadText(DefTree& tree, TextList& kinds, const std::string& name, const DefFormat& format) {
    std::vector<codepage::Fault> faults;
    LoadToolDefFile(tree, kinds, {PathOf(name), &format, true}, &faults);
    findings_.AddAll(name, TextFaults(faults, GameText().codePage));
  }

  void CheckLoaded(const DefTree& tree, const TextList& kinds, const std::string& name,
                   const DefFormat& format, const std::string& standsFor = "") {
    findings_.AddAll(name, LintDefFile(tree, kinds, &format,
                                       PathOf(standsFor.empty() ? name : standsFor), sizes_));
    findings_.AddAll(name, CheckKeys(tree, format));
    for (const MapCall& call : FindMapCalls(tree)) CheckMapCall(name, call);
  }

  // The map a GoToMap call goes to is checked in turn, and the place it
  // puts the player at against that map.
  void CheckMapCall(const std::string& file, const MapCall& call) {
    std::string written = "GoToMap(" + Quoted(call.map) + ", ...)";
    std::optional<std::string> target = GamePath(call.map);
    if (!target) {
      return findings_.Add(
          file, call.number,
          written + " names a map outside the game's folder: the engine refuses it");
    }
    if (!Exists(*target)) {
      return findings_.Add(
          file, call.number,
          written + " names no map of the game, so it does nothing" + Hint(call.map));
    }
    Queue({FileKind::Map, *target});
    if (!call.place) return;
    const MapSize& map = sizes_.Of(PathOf(*target));
    if (!map.size) return;  // reported with the map itself
    const CallPlace& place = *call.place;
    std::string fault = PlaceFault(*map.size, call.map, place.x, place.y, place.layer);
    std::string called = "GoToMap(" + Quoted(call.map) + ", " + std::to_string(place.x) + ", " +
                         std::to_string(place.y) + ", " + std::to_string(place.layer) + ")";
    if (!fault.empty()) {
      findings_.Add(file, call.number, called + " puts the player on no cell: the " + fault);
      return;
    }
    std::string wall = walls_.WallAt(PathOf(*target), call.map, place.x, place.y, place.layer);
    if (!wall.empty())
      findings_.Add(file, call.number, called + " puts the player into a wall: " + wall);
  }

  void CheckMap(const std::string& name);

  void CheckFont() {
    std::optional<std::uint64_t> found;
    try {
      found = GameFileSize(PathOf(kFontFile));
    } catch (const FatalError& error) {
      return findings_.Add(kFontFile, 1, std::string(error.what()) + ": the engine stops");
    }
    if (!found) {
      return findings_.Add(kFontFile, 1,
                           "the font does not exist: the engine stops" + Hint(kFontFile));
    }
    std::uint64_t bytes = *found;
    std::string size = "the font has " + std::to_string(bytes) + " bytes, a whole one " +
                       std::to_string(kFontFileBytes);
    if (bytes < kFontFileBytes) {
      findings_.Add(kFontFile, 1, size + ", so the glyphs past its end are blank");
    } else if (bytes > kFontBufferBytes) {
      findings_.Add(kFontFile, 1,
                    size + ", so what lies past " + std::to_string(kFontBufferBytes) +
                        " bytes is not read: is it a font?");
    }
  }

  void CheckSkin() {
    if (!Exists(kSkinFileName)) return;
    DefTree tree;
    LoadChecked(tree, kSkinFileName, *FindFormat("skin"));
    findings_.AddAll(kSkinFileName, CheckSkinPieces(tree, pictures_));
  }

  std::filesystem::path folder_;
  PictureCache pictures_;
  MapSizes sizes_;
  MapWalls walls_;
  Findings findings_;
  std::deque<Named> queued_;   // files still to be checked
  std::set<FileKey> checked_;  // files checked or being checked
};

// The checks of one map's "#map" block: its faults, and the files it names
// for the walk to check in turn.
class MapCheck {
 public:
  MapCheck(GameLint& game, const std::string& name, DefLine* block, const LineNumbers& numbers)
      : game_(game), name_(name), block_(block), numbers_(numbers) {}

  void Check() {
    MapGridSize size = ReadGridSettings(block_);
    if (!CheckGridSize(size)) return;
    CheckCells(size);
    Str255 tiles = ReadFileSetting(block_, "TileSetFileName", kDefaultPicture);
    Sheet(tiles.str(), At("TileSetFileName"), "tile set");
    named_.push_back({FileKind::Attributes, AttrFileOf(tiles.view()).str()});
    for (int bank = 0; bank < kSpriteBanks; ++bank) banks_[bank] = Bank(bank);
    DefCursor cursor;
    for (DefLine* actor = FindLine(cursor, block_->children, "#actor", false); actor;
         actor = FindAgain(cursor)) {
      CheckActor(actor);
    }
    for (DefLine* spot = FindLine(cursor, block_->children, "#spot", false); spot;
         spot = FindAgain(cursor)) {
      CheckScript(spot);
    }
    FollowExits();
  }

  const std::vector<LintFault>& faults() const { return faults_; }
  const std::vector<Named>& named() const { return named_; }

 private:
  // Where the setting stands, or its block's opener when the block has none.
  Naming At(std::string_view key, DefLine* block = nullptr) const {
    if (!block) block = block_;
    DefLine* line = FindSetting(block, key);
    return {name_, numbers_.Of(line ? line : block)};
  }
  void Fault(const Naming& at, const std::string& message) {
    faults_.push_back({at.number, message});
  }

  // Whether the engine holds a map of the size; it refuses one that it
  // cannot, and nothing else of the map is read.
  bool CheckGridSize(const MapGridSize& size) {
    if (size.layers > kMaxLayers) {
      Fault(At("Layers"), "the map has " + std::to_string(size.layers) + " layers, at most " +
                              std::to_string(kMaxLayers) +
                              " are allowed: the engine refuses the map");
    } else if (size.cells() > kMaxMapCells) {
      Fault(At("Width"), "a map of " + std::to_string(size.width) + " by " +
                             std::to_string(size.height) +
                             " cells is too large: the engine refuses the map");
    }
    return size.layers <= kMaxLayers && size.cells() <= kMaxMapCells;
  }

  void CheckCells(const MapGridSize& size) {
    Str255 cells = ReadFileSetting(block_, "MapFileName", DefaultCellFile(name_).view());
    bool named = FoundFlag;
    std::optional<std::uint64_t> found;
    try {
      found = GameFileSize(game_.PathOf(cells.view()));
    } catch (const FatalError& error) {
      return Fault(At("MapFileName"), std::string(error.what()) + ": the engine stops");
    }
    if (!found) {
      if (named)
        Fault(At("MapFileName"), "the cell file " + cells.str() +
                                     " does not exist, so the map is empty" +
                                     game_.Hint(cells.view()));
      return;
    }
    std::uint64_t bytes = *found;
    if (bytes == size.cells()) return;
    Fault(At("MapFileName"), "the cell file " + cells.str() + " has " + std::to_string(bytes) +
                                 " bytes, but the map's " + std::to_string(size.width) + " by " +
                                 std::to_string(size.height) + " cells in " +
                                 std::to_string(size.layers) + " layers need " +
                                 std::to_string(size.cells()) + ", so the map is drawn shifted");
  }

  // A tile set's or sprite bank's picture, checked against the grid; none
  // when it cannot be loaded.
  const Image* Sheet(const std::string& file, const Naming& at, const std::string& what) {
    const Picture& picture = game_.pictures().Load(file);
    std::string fault =
        picture.image ? SheetSizeFault(*picture.image) : picture.fault + ": the engine stops";
    if (!fault.empty())
      Fault(at, "the " + what + " " + file + (picture.image ? " " : ": ") + fault);
    return picture.image.get();
  }

  const Image* Bank(int bank) {
    std::string key = "SpriteSet_" + std::to_string(bank);
    Str255 file = StripQuotes(GetValue(block_, key).view());
    if (file.empty()) file = kDefaultPicture;
    return Sheet(file.str(), At(key), "sprite bank " + std::to_string(bank));
  }

  void CheckActor(DefLine* actor) {
    CheckSprite(actor);
    CheckRoute(actor);
    CheckScript(actor);
  }

  // The talk file of an actor or a spot, which Ctrl in front of it runs.
  void CheckScript(DefLine* block) {
    Str255 script = StripQuotes(GetValue(block, "Script").view());
    if (script.empty()) return;
    if (!game_.Exists(script.view())) {
      Fault(At("Script", block), "the talk file " + script.str() +
                                     " does not exist, so Ctrl does nothing" +
                                     game_.Hint(script.view()));
    } else {
      named_.push_back({FileKind::Talk, script.str()});
    }
  }

  void CheckRoute(DefLine* actor) {
    Str255 walk(GetValue(actor, "Walk").view());
    for (const std::string& command : LostRouteCommands(walk.view())) {
      Fault(At("Walk", actor),
            Quoted("Walk " + Trim(walk.view()).str()) + ": the command " + Quoted(command) +
                " has no direction (E, N, S or W), so the route starts over there");
    }
  }

  void CheckSprite(DefLine* actor) {
    Str255 sprite(GetValue(actor, "Sprite").view());
    std::int32_t bank = StrToInt(NextToken(sprite)) & 0xFF;
    std::int32_t slot = StrToInt(NextToken(sprite)) & 0xFF;
    Naming at = At("Sprite", actor);
    if (bank >= kSpriteBanks) {
      return Fault(at, "there is no sprite bank " + std::to_string(bank) +
                           " (only 0 and 1), so the actor is invisible");
    }
    if (!banks_[bank]) return;  // the bank's picture is reported where it is named
    for (int frame = 0; frame < kActorPictures; ++frame) {
      if (SlotHasPicture(*banks_[bank], slot + frame)) return;
    }
    Fault(at, "slots " + std::to_string(slot) + " and " + std::to_string(slot + 1) +
                  " of sprite bank " + std::to_string(bank) +
                  " hold no picture (every pixel colour 0), so the actor is invisible");
  }

  // The maps the exits lead to are checked in turn; a missing one is the
  // single file's fault of the exit.
  void FollowExits() {
    DefCursor cursor;
    for (DefLine* exit = FindLine(cursor, block_->children, "#exit", false); exit;
         exit = FindAgain(cursor)) {
      named_.push_back({FileKind::Map, ReadFileSetting(exit, "Map", name_).str()});
    }
  }

  GameLint& game_;
  const std::string& name_;
  DefLine* block_;
  const LineNumbers& numbers_;
  std::array<const Image*, kSpriteBanks> banks_{};
  std::vector<LintFault> faults_;
  std::vector<Named> named_;
};

void GameLint::CheckMap(const std::string& name) {
  if (!Exists(name)) {
    // An exit or a call to a missing map is reported where it stands.
    if (name == kFirstMapFile)
      findings_.Add(name, 1, "the game has no first map: the engine stops");
    return;
  }
  DefTree tree;
  LoadChecked(tree, name, *FindFormat("map"));
  DefCursor cursor;
  DefLine* block = FindLine(cursor, tree, "#map", false);
  if (!block)
    return findings_.Add(name, 1, "there is no \"#map\" block: the engine refuses the map");
  LineNumbers numbers(tree);
  MapCheck check(*this, name, block, numbers);
  ToolWalkBound bound;
  check.Check();
  // A walk that never ends leaves the engine loading the map for ever:
  // nothing the cut walks read is taken.
  if (const DefLine* loop = bound.EndlessLoop()) {
    return findings_.Add(name, numbers.Of(loop),
                         EndlessLoopReport(*loop) + ": the engine never finishes loading the map");
  }
  findings_.AddAll(name, check.faults());
  for (const Named& file : check.named()) Queue(file);
}

}  // namespace

std::vector<GameFault> LintGame(const std::string& folder) { return GameLint(folder).Run(); }

std::vector<GameFault> LintTalkFile(DefTree& tree, const TextList& kinds, const std::string& file) {
  std::filesystem::path path(file);
  return GameLint(path.parent_path()).RunTalk(tree, kinds, path.filename().string(), file);
}

std::string FaultLine(const GameFault& fault) {
  return fault.file + ":" + std::to_string(fault.fault.number) + ": " + fault.fault.message;
}
