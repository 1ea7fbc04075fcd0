// Reading a map definition's exits, spots and actors, and setting them again
// in its text line by line.
#include "tools/maptool_places.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "common/fatal.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "lint/deflint_lines.h"
#include "world/mapsettings.h"
#include "world/pixel.h"

namespace {

constexpr std::string_view kNumberKeys[] = {"X", "Y", "Layer", "ToX", "ToY", "ToLayer"};
constexpr std::string_view kLayerKeys[] = {"Layer", "ToLayer"};
constexpr std::string_view kIndentStep = "    ";  // a block's body, one level in
constexpr PlaceKind kKinds[] = {PlaceKind::kExit, PlaceKind::kSpot, PlaceKind::kActor};

// The keys of each kind's block after X, Y and Layer.
constexpr std::span<const std::string_view> kExitPlaceKeys = std::span(kExitKeys).subspan(3);
// A spot's end with its "#on_step" block, which is no setting of Tiled's.
static_assert(std::size(kSpotKeys) == 6 && kSpotKeys[5] == "#on_step");
constexpr std::span<const std::string_view> kSpotPlaceKeys = std::span(kSpotKeys).subspan(3, 2);

bool Contains(std::span<const std::string_view> list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

std::string_view OpenerOf(PlaceKind kind) {
  return kind == PlaceKind::kExit ? "#exit" : kind == PlaceKind::kSpot ? "#spot" : "#actor";
}

// A setting's stored value as the engine reads it, as text: a number as
// StrToInt reads it (a layer its low 8 bits), a name trimmed and unquoted,
// a file name its first token unquoted.
std::string ReadAs(std::string_view key, std::string_view value) {
  if (IsNumberKey(key)) {
    std::int32_t number = StrToInt(value);
    return std::to_string(Contains(kLayerKeys, key) ? Low8(number) : number);
  }
  if (key == "Name") return ActorNameOf(value).str();
  return FileNameOf(value).str();
}

// A text value as a line writes it: a plain word as it is, anything else in
// double quotes (a dot ends an unquoted word).
std::string Written(std::string_view key, const std::string& value) {
  bool word = !value.empty() && !(value[0] >= '0' && value[0] <= '9') &&
              std::all_of(value.begin(), value.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_';
              });
  return IsNumberKey(key) || word ? value : "\"" + value + "\"";
}

// A loaded definition with the number of each of its file lines.
struct LoadedDef {
  DefTree tree;
  std::unordered_map<const DefLine*, std::size_t> numbers;
  DefLine* map = nullptr;  // the "#map" block
};

void Load(LoadedDef& def, std::string_view text, const std::string& name) {
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  LoadDefText(def.tree, kinds, text);
  VisitFileLines(def.tree, [&def](const DefLine& line, std::size_t number, std::size_t) {
    def.numbers[&line] = number;
  });
  DefCursor cursor;
  def.map = FindLine(cursor, def.tree, "#map", false);
  if (!def.map) throw FatalError(name + ": no #map block");
}

// The blocks of one kind in the "#map" block, found as the engine finds them.
std::vector<DefLine*> BlocksOf(const LoadedDef& def, PlaceKind kind) {
  std::vector<DefLine*> blocks;
  DefCursor cursor;
  for (DefLine* block = FindLine(cursor, def.map->children, OpenerOf(kind), false); block;
       block = FindAgain(cursor)) {
    blocks.push_back(block);
  }
  return blocks;
}

MapPlace ReadPlace(DefLine* block, PlaceKind kind) {
  MapPlace place;
  place.kind = kind;
  place.x = StrToInt(GetValue(block, "X"));
  place.y = StrToInt(GetValue(block, "Y"));
  place.layer = Low8(StrToInt(GetValue(block, "Layer")));
  for (std::string_view key : PlaceKeysOf(kind)) {
    DefValue value = GetValue(block, key);
    if (FoundFlag) place.keys.push_back({std::string(key), ReadAs(key, value.view())});
  }
  if (kind == PlaceKind::kActor) {
    place.name = GetValue(block, "Class").str();
    DefValue name = GetValue(block, "Name");
    if (FoundFlag) place.name = ActorNameOf(name.view()).str();
  }
  return place;
}

std::vector<MapPlace> ReadPlaces(const LoadedDef& def) {
  std::vector<MapPlace> places;
  for (PlaceKind kind : kKinds) {
    for (DefLine* block : BlocksOf(def, kind)) places.push_back(ReadPlace(block, kind));
  }
  return places;
}

// The comment of a file line, from its "//" outside double quotes; empty
// when it has none.
std::string CommentOf(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (!quoted && line[i] == '/' && line[i + 1] == '/') return line.substr(i);
  }
  return "";
}

// Changes to a definition's text, made line by line and put together at the end.
class PlaceEditor {
 public:
  PlaceEditor(std::string_view text, const std::string& name);

  // The exits or the spots on the map's layers become the given ones.
  void SetBlocks(PlaceKind kind, const std::vector<const MapPlace*>& given, int layers);
  // Each given actor moves the next actor of its name.
  void SetActors(const std::vector<const MapPlace*>& given);
  std::string Text() const;

 private:
  [[noreturn]] void Fail(const DefLine* line, const std::string& what) const;
  std::size_t IndexOf(const DefLine* line) const;  // from 0; the nearest file line's
  std::size_t CloserIndex(const DefLine* block) const;
  std::string IndentOf(const DefLine* block) const;  // of the lines of its body
  void SetPlace(DefLine* block, const MapPlace& place);
  void SetKey(DefLine* block, std::string_view key, const std::string& value);
  void RemoveBlock(const DefLine* block);
  void AddBlock(const MapPlace& place);

  const std::string& name_;
  std::vector<std::string> lines_;  // the file's lines without their line ends
  std::string ending_ = "\n";       // the line end of the file's first line
  LoadedDef def_;
  std::map<std::size_t, std::string> replaced_;            // new texts of lines
  std::set<std::size_t> removed_;                          // lines left out
  std::map<std::size_t, std::vector<std::string>> added_;  // lines added before a line
};

PlaceEditor::PlaceEditor(std::string_view text, const std::string& name) : name_(name) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    lines_.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (!lines_.empty() && !lines_[0].empty() && lines_[0].back() == '\r') ending_ = "\r\n";
  for (std::string& line : lines_) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  Load(def_, text, name);
}

void PlaceEditor::Fail(const DefLine* line, const std::string& what) const {
  throw FatalError(name_ + ":" + std::to_string(IndexOf(line) + 1) + ": " + what);
}

std::size_t PlaceEditor::IndexOf(const DefLine* line) const {
  for (; line; line = line->parent) {
    auto found = def_.numbers.find(line);
    if (found != def_.numbers.end()) return found->second - 1;
  }
  return 0;
}

std::size_t PlaceEditor::CloserIndex(const DefLine* block) const {
  const DefLine* closer = block->children.last;
  if (!closer || !(closer->key == "#end") || !def_.numbers.contains(closer)) {
    Fail(block, "this " + block->key.str() + " is not closed with #end");
  }
  return IndexOf(closer);
}

std::string PlaceEditor::IndentOf(const DefLine* block) const {
  for (const DefLine* line = block->children.first; line && line != block->children.last;
       line = line->next) {
    const std::string& text = lines_[IndexOf(line)];
    std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && def_.numbers.contains(line)) return text.substr(0, first);
  }
  const std::string& opener = lines_[IndexOf(block)];
  return opener.substr(0, opener.find_first_not_of(" \t")) + std::string(kIndentStep);
}

void PlaceEditor::SetKey(DefLine* block, std::string_view key, const std::string& value) {
  DefLine* line = FindSetting(block, key);
  std::string written = Written(key, value);
  if (!line) {
    added_[CloserIndex(block)].push_back(IndentOf(block) + std::string(key) + " " + written);
    return;
  }
  if (ReadAs(key, line->value.view()) == value) return;
  if (!def_.numbers.contains(line)) {
    Fail(line, std::string(key) + " of this " + block->key.str() +
                   " is made by a script line, so Tiled cannot set it to " + value + "; write \"" +
                   std::string(key) + " " + written + "\" in its place");
  }
  std::size_t index = IndexOf(line);
  const std::string& old = lines_[index];
  std::string comment = CommentOf(old);
  // A blank before the comment would make a number read as 0.
  std::string gap = comment.empty() || IsNumberKey(key) ? "" : " ";
  replaced_[index] = old.substr(0, old.find_first_not_of(" \t")) + std::string(key) + " " +
                     written + gap + comment;
}

void PlaceEditor::SetPlace(DefLine* block, const MapPlace& place) {
  SetKey(block, "X", std::to_string(place.x));
  SetKey(block, "Y", std::to_string(place.y));
  SetKey(block, "Layer", std::to_string(place.layer));
  for (const PlaceKey& key : place.keys) SetKey(block, key.key, key.value);
}

void PlaceEditor::RemoveBlock(const DefLine* block) {
  for (std::size_t i = IndexOf(block), last = CloserIndex(block); i <= last; ++i) {
    removed_.insert(i);
  }
}

void PlaceEditor::AddBlock(const MapPlace& place) {
  std::string indent = IndentOf(def_.map), inner = indent + std::string(kIndentStep);
  std::vector<std::string>& lines = added_[CloserIndex(def_.map)];
  lines.push_back(indent + std::string(OpenerOf(place.kind)));
  lines.push_back(inner + "X " + std::to_string(place.x));
  lines.push_back(inner + "Y " + std::to_string(place.y));
  lines.push_back(inner + "Layer " + std::to_string(place.layer));
  for (const PlaceKey& key : place.keys) {
    lines.push_back(inner + key.key + " " + Written(key.key, key.value));
  }
  lines.push_back(indent + "#end");
}

void PlaceEditor::SetBlocks(PlaceKind kind, const std::vector<const MapPlace*>& given, int layers) {
  std::vector<DefLine*> blocks;
  for (DefLine* block : BlocksOf(def_, kind)) {
    if (OnMapLayers(ReadPlace(block, kind), layers)) blocks.push_back(block);
  }
  for (std::size_t i = 0; i < std::max(blocks.size(), given.size()); ++i) {
    if (i >= given.size()) {
      RemoveBlock(blocks[i]);
    } else if (i >= blocks.size()) {
      AddBlock(*given[i]);
    } else {
      SetPlace(blocks[i], *given[i]);
    }
  }
}

void PlaceEditor::SetActors(const std::vector<const MapPlace*>& given) {
  std::vector<DefLine*> actors = BlocksOf(def_, PlaceKind::kActor);
  std::vector<std::string> names;
  names.reserve(actors.size());
  for (DefLine* block : actors) names.push_back(ReadPlace(block, PlaceKind::kActor).name);
  std::vector<bool> moved(actors.size(), false);
  for (const MapPlace* place : given) {
    std::size_t i = 0;
    while (i < actors.size() && (moved[i] || names[i] != place->name)) ++i;
    if (i == actors.size()) {
      auto count = std::count(names.begin(), names.end(), place->name);
      throw FatalError(name_ + ": the object \"" + place->name + "\" at x " +
                       std::to_string(place->x) + ", y " + std::to_string(place->y) +
                       (count == 0 ? " names no actor of the map"
                                   : " is one more than the " + std::to_string(count) +
                                         " actors of that name that the map has"));
    }
    moved[i] = true;
    SetPlace(actors[i], *place);
  }
}

std::string PlaceEditor::Text() const {
  std::string text;
  auto addLines = [&](std::size_t index) {
    auto added = added_.find(index);
    if (added == added_.end()) return;
    for (const std::string& line : added->second) text += line + ending_;
  };
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    addLines(i);
    if (removed_.contains(i)) continue;
    auto replaced = replaced_.find(i);
    text += (replaced == replaced_.end() ? lines_[i] : replaced->second) + ending_;
  }
  addLines(lines_.size());
  return text;
}

// The places of one kind, of those on the map's layers for exits and spots.
std::vector<const MapPlace*> OfKind(const std::vector<MapPlace>& places, PlaceKind kind,
                                    int layers) {
  std::vector<const MapPlace*> found;
  for (const MapPlace& place : places) {
    if (place.kind == kind && (kind == PlaceKind::kActor || OnMapLayers(place, layers))) {
      found.push_back(&place);
    }
  }
  return found;
}

// Whether the places read back are the given ones: each given key as given,
// and each given actor at its place as the first of its name not yet seen.
bool ReadsBack(const std::vector<MapPlace>& read, const std::vector<MapPlace>& given, int layers) {
  for (PlaceKind kind : {PlaceKind::kExit, PlaceKind::kSpot}) {
    std::vector<const MapPlace*> was = OfKind(given, kind, layers), is = OfKind(read, kind, layers);
    if (was.size() != is.size()) return false;
    for (std::size_t i = 0; i < was.size(); ++i) {
      const MapPlace &a = *was[i], &b = *is[i];
      if (a.x != b.x || a.y != b.y || a.layer != b.layer) return false;
      for (const PlaceKey& key : a.keys) {
        if (std::find(b.keys.begin(), b.keys.end(), key) == b.keys.end()) return false;
      }
    }
  }
  std::vector<const MapPlace*> actors = OfKind(read, PlaceKind::kActor, layers);
  std::vector<bool> seen(actors.size(), false);
  for (const MapPlace* place : OfKind(given, PlaceKind::kActor, layers)) {
    std::size_t i = 0;
    while (i < actors.size() && (seen[i] || actors[i]->name != place->name)) ++i;
    if (i == actors.size()) return false;
    seen[i] = true;
    const MapPlace& a = *actors[i];
    if (a.x != place->x || a.y != place->y || a.layer != place->layer) return false;
  }
  return true;
}

}  // namespace

std::string_view PlaceObjectName(PlaceKind kind) {
  return kind == PlaceKind::kExit ? "exit" : kind == PlaceKind::kSpot ? "spot" : "";
}

std::span<const std::string_view> PlaceKeysOf(PlaceKind kind) {
  if (kind == PlaceKind::kExit) return kExitPlaceKeys;
  if (kind == PlaceKind::kSpot) return kSpotPlaceKeys;
  return {};
}

bool IsNumberKey(std::string_view key) { return Contains(kNumberKeys, key); }

bool OnMapLayers(const MapPlace& place, int layers) {
  return place.layer >= 0 && place.layer < layers;
}

std::vector<MapPlace> ReadMapPlaces(std::string_view text, const std::string& name) {
  LoadedDef def;
  Load(def, text, name);
  return ReadPlaces(def);
}

std::string SetMapPlaces(std::string_view text, const std::string& name, int layers,
                         const std::vector<MapPlace>& places) {
  PlaceEditor editor(text, name);
  editor.SetBlocks(PlaceKind::kExit, OfKind(places, PlaceKind::kExit, layers), layers);
  editor.SetBlocks(PlaceKind::kSpot, OfKind(places, PlaceKind::kSpot, layers), layers);
  editor.SetActors(OfKind(places, PlaceKind::kActor, layers));
  std::string result = editor.Text();
  if (!ReadsBack(ReadMapPlaces(result, name), places, layers)) {
    throw FatalError(name +
                     ": the places set from Tiled would not read back as Tiled gives them;"
                     " is a setting of theirs made by a script line?");
  }
  return result;
}
