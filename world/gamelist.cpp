// The listing of a game's files: each definition file loaded once and its
// lines scanned, the files they name queued in turn.
#include "world/gamelist.h"

#include <deque>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "common/gamepath.h"
#include "deffile/defline.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "script/scanner.h"
#include "world/cells.h"
#include "world/mapsettings.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSoundCalls[] = {kPlaySoundName, kPlayMusicName};
constexpr std::string_view kSpriteSetKeys[] = {"SpriteSet_0", "SpriteSet_1"};

bool IsScriptLine(LineClass c) {
  return c == ExprLine || c == BuildLine || c == IfLine || c == WhileLine || c == ElseLine;
}

// The texts that the statement gives GoToMap first: the name, an opening
// parenthesis, then a text, as the script language's scanner reads them.
std::vector<std::string> MapsOf(const Str255& statement) {
  std::vector<std::string> maps;
  ScriptScanner scanner;
  scanner.PushStatement(statement);
  int matched = 0;  // 1: the name just read, 2: and its "("
  for (std::int16_t token = scanner.ScanToken(); token != 0; token = scanner.ScanToken()) {
    if (matched == 2 && token == STRING) maps.push_back(scanner.TokenValue().text.str());
    if (token == NAME) {
      matched = scanner.TokenValue().text == kGoToMapName ? 1 : 0;
    } else {
      matched = matched == 1 && token == '(' ? 2 : 0;
    }
  }
  return maps;
}

// The files in double quotes that the text passes to a sound function:
// its name, "(", blanks, the quoted file.
std::vector<std::string> CalledSoundFiles(std::string_view text) {
  std::vector<std::string> files;
  for (std::string_view name : kSoundCalls) {
    std::string call = std::string(name) + "(";
    for (std::size_t at = text.find(call); at != std::string_view::npos;
         at = text.find(call, at + 1)) {
      std::size_t open = text.find_first_not_of(' ', at + call.size());
      if (open == std::string_view::npos || text[open] != '"') continue;
      std::size_t close = text.find('"', open + 1);
      if (close != std::string_view::npos)
        files.emplace_back(text.substr(open + 1, close - open - 1));
    }
  }
  return files;
}

// The kinds of definition files a game has, as the listing reads them.
enum class Kind { Map, Talk, Skin, Other };

class Listing {
 public:
  explicit Listing(fs::path folder) : folder_(std::move(folder)) {}

  std::vector<std::string> Run() {
    Add(kFirstMapFile, Kind::Map);
    Add(kSpaceTalkFile, Kind::Talk);
    Add(kFontFile, Kind::Other);
    Add(kSkinFileName, Kind::Skin);
    while (!queue_.empty()) {
      auto [name, kind] = queue_.front();
      queue_.pop_front();
      Scan(name, kind);
    }
    return std::move(files_);
  }

 private:
  // Lists the file once, under its one spelling, and queues a definition
  // file to be scanned.
  void Add(std::string_view written, Kind kind) {
    std::optional<std::string> name = GamePath(written);
    if (!name || !listed_.insert(*name).second) return;  // no file of the folder, or listed
    files_.push_back(*name);
    if (kind != Kind::Other) queue_.emplace_back(*name, kind);
  }

  void Scan(const std::string& name, Kind kind) {
    std::error_code error;
    if (!fs::is_regular_file(folder_ / name, error)) return;
    DefTree tree;
    TextList kinds;
    if (kind == Kind::Map) RegisterBlockKinds(kinds, kMapBlockKinds);
    if (kind == Kind::Talk) RegisterBlockKinds(kinds, kTalkBlockKinds);
    if (kind == Kind::Skin) RegisterBlockKinds(kinds, kSkinBlockKinds);
    try {
      LoadDefFile(tree, kinds, (folder_ / name).string());
    } catch (const FatalError&) {
      return;  // the engine refuses it; it names nothing
    }
    if (kind == Kind::Map) ScanMapBlocks(tree, name);
    if (kind == Kind::Skin) ScanSkin(tree);
    for (const MapCall& call : FindMapCalls(tree)) Add(call.map, Kind::Map);
    VisitFileLines(tree, [this](const DefLine& line, std::size_t, std::size_t) {
      for (const std::string& file : SoundFilesOf(line)) Add(file, Kind::Other);
    });
  }

  // The files of each "#map" block, with the loader's defaults for those
  // it does not name.
  void ScanMapBlocks(const DefTree& tree, const std::string& name) {
    for (const DefLine* block = tree.first; block; block = block->next) {
      if (block->key != "#map") continue;
      std::set<std::string> named;  // the file settings the block has
      VisitDefLines(block->children, [&](const DefLine& line, std::size_t) {
        ScanSetting(line, named);
        return line.lineClass != BuildLine;
      });
      if (!named.count("MapFileName")) Add(DefaultCellFile(name).view(), Kind::Other);
      if (!named.count("TileSetFileName")) AddTileSet(kDefaultPicture);
      for (std::string_view key : kSpriteSetKeys) {
        if (!named.count(std::string(key))) Add(kDefaultPicture, Kind::Other);
      }
    }
  }

  void ScanSetting(const DefLine& line, std::set<std::string>& named) {
    const DefLine* block = BlockOf(line);
    if (!block) return;
    std::string_view key = line.key.view();
    std::string_view value = line.value.view();
    if (block->key == "#map") {
      if (key == "MapFileName") Add(FileNameOf(value).view(), Kind::Other);
      if (key == "TileSetFileName") AddTileSet(FileNameOf(value).view());
      if (key == kSpriteSetKeys[0] || key == kSpriteSetKeys[1]) {
        Str255 file = StripQuotes(value);
        Add(file.empty() ? kDefaultPicture : file.view(), Kind::Other);
      }
      named.insert(std::string(key));
    } else if (block->key == "#actor" && key == "Script") {
      Add(StripQuotes(value).view(), Kind::Talk);
    } else if (block->key == "#exit" && key == "Map") {
      Add(FileNameOf(value).view(), Kind::Map);
    }
  }

  void AddTileSet(std::string_view file) {
    Add(file, Kind::Other);
    Add(AttrFileOf(file).view(), Kind::Other);
  }

  // The pictures of the skin's "#image" lines.
  void ScanSkin(const DefTree& tree) {
    for (const DefLine* line = tree.first; line; line = line->next) {
      if (line->key != "#image") continue;
      Str255 value(line->value.view());
      Add(StripQuotes(NextToken(value).view()).view(), Kind::Other);
    }
  }

  fs::path folder_;
  std::vector<std::string> files_;
  std::set<std::string> listed_;
  std::deque<std::pair<std::string, Kind>> queue_;  // definition files still to scan
};

}  // namespace

std::vector<MapCall> FindMapCalls(const DefTree& tree) {
  std::vector<MapCall> calls;
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (IsScriptLine(line.lineClass)) {
      for (std::string& map : MapsOf(Trim(line.value.view()))) calls.push_back({number, map});
    }
  });
  return calls;
}

std::vector<std::string> SoundFilesOf(const DefLine& line) {
  const DefLine* block = line.key == "Music" ? BlockOf(line) : nullptr;
  if (block && block->key == "#map") return {FileNameOf(line.value.view()).str()};
  return CalledSoundFiles(line.key.str() + " " + line.value.str());
}

std::vector<std::string> ListGameFiles(const std::filesystem::path& folder) {
  return Listing(folder).Run();
}
