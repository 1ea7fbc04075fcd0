// The listing of a game's files: each definition file loaded once and its
// lines scanned, the files they name queued in turn.
#include "world/gamelist.h"

#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "common/gamepath.h"
#include "common/words.h"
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

constexpr std::int32_t kMostLayer = 255;  // the layers GoToMap takes: 0 to 255

struct Token {
  std::int16_t code;
  ScriptValue value;  // of NUMBER, NAME and STRING
};

std::vector<Token> TokensOf(const Str255& statement) {
  std::vector<Token> tokens;
  ScriptScanner scanner;
  scanner.PushStatement(statement);
  for (std::int16_t code = scanner.ScanToken(); code != 0; code = scanner.ScanToken()) {
    tokens.push_back({code, scanner.TokenValue()});
  }
  return tokens;
}

// The number written from the token at `at` on (a minus and a NUMBER, or a
// NUMBER) when GoToMap takes it as a whole number within the bounds; `at`
// moves past it.
std::optional<std::int32_t> WholeAt(const std::vector<Token>& tokens, std::size_t& at, double low,
                                    double high) {
  bool minus = at < tokens.size() && tokens[at].code == '-';
  std::size_t number = at + (minus ? 1 : 0);
  if (number >= tokens.size() || tokens[number].code != NUMBER) return std::nullopt;
  double value = minus ? -tokens[number].value.number : tokens[number].value.number;
  at = number + 1;
  if (std::trunc(value) != value || value < low || value > high) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The place of the call whose text argument is the token before `at`:
// ", X, Y, LAYER)".
std::optional<CallPlace> PlaceAt(const std::vector<Token>& tokens, std::size_t at) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  auto comma = [&] { return at < tokens.size() && tokens[at++].code == ','; };
  std::optional<std::int32_t> x, y, layer;
  if (comma()) x = WholeAt(tokens, at, kLow, kHigh);
  if (x && comma()) y = WholeAt(tokens, at, kLow, kHigh);
  if (y && comma()) layer = WholeAt(tokens, at, 0, kMostLayer);
  if (!layer || at >= tokens.size() || tokens[at].code != ')') return std::nullopt;
  return CallPlace{*x, *y, *layer};
}

// The calls of GoToMap in the statement, as the script language's scanner
// reads them: its name, "(" and a text.
void AddCalls(const Str255& statement, std::size_t number, std::vector<MapCall>& calls) {
  std::vector<Token> tokens = TokensOf(statement);
  for (std::size_t at = 0; at + 2 < tokens.size(); ++at) {
    if (tokens[at].code == NAME && tokens[at].value.text == kGoToMapName &&
        tokens[at + 1].code == '(' && tokens[at + 2].code == STRING) {
      calls.push_back({number, tokens[at + 2].value.text.str(), PlaceAt(tokens, at + 3)});
    }
  }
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
    Add(kMessagesFile, Kind::Other);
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
    } else if ((block->key == "#actor" || block->key == "#spot") && key == "Script") {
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
    if (IsScriptLine(line.lineClass)) AddCalls(Trim(line.value.view()), number, calls);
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
