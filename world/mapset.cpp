// The maps used so far, one for each definition file, and the current one.
#include "world/mapset.h"

#include <algorithm>
#include <cassert>

#include "common/fatal.h"

namespace {

// The file a map name names; a name outside the game folder is refused.
GameFile FileOfMap(const std::string& name) {
  std::optional<std::string> path = GamePath(name);
  if (!path) throw FatalError("cannot load " + name + ": it lies outside the game folder");
  return IdentifyGameFile(*path);
}

}  // namespace

std::vector<MapSet::Entry>::iterator MapSet::FindEntry(const std::string& name) {
  // A name outside the game folder counts as not found here; it is Get and Add that refuse it,
  // through FileOfMap.
  std::optional<std::string> path = GamePath(name);
  if (!path) return entries_.end();
  GameFile file = IdentifyGameFile(*path);
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (SameGameFile(entry->file, file)) return entry;
  }
  return entries_.end();
}

TileMap* MapSet::Find(const std::string& name) {
  auto entry = FindEntry(name);
  return entry == entries_.end() ? nullptr : entry->map.get();
}

TileMap& MapSet::Get(const std::string& name) {
  if (TileMap* map = Find(name)) return *map;
  // Find gives null both for an unused map and for a name outside the folder; the latter throws
  // here, before anything is loaded.
  GameFile file = FileOfMap(name);
  auto map = std::make_unique<TileMap>();
  if (controllers_) LoadMap(*map, file.path, *controllers_);
  else LoadMap(*map, file.path);
  // Stored only once LoadMap has returned, so a load that throws leaves the set unchanged.
  entries_.push_back({name, std::move(file), std::move(map)});
  return *entries_.back().map;
}

TileMap& MapSet::Enter(const std::string& name) {
  // If Get throws, the assignment never happens and the previous map stays current.
  current_ = &Get(name);
  return *current_;
}

const std::string& MapSet::CurrentName() const {
  assert(current_ != nullptr && "CurrentName() before a map was entered");
  // Matches by address; the result is dereferenced unchecked, which relies on Take clearing
  // current_ when that map leaves.
  return std::find_if(entries_.begin(), entries_.end(),
                      [this](const Entry& entry) { return entry.map.get() == current_; })
      ->name;
}

void MapSet::Add(const std::string& name, std::unique_ptr<TileMap> map) {
  entries_.push_back({name, FileOfMap(name), std::move(map)});
}

std::unique_ptr<TileMap> MapSet::Take(const std::string& name) {
  auto entry = FindEntry(name);
  if (entry == entries_.end()) return nullptr;
  // Moved out before erase destroys the entry; the map's address stays the same, so the comparison
  // with current_ still works.
  std::unique_ptr<TileMap> map = std::move(entry->map);
  entries_.erase(entry);
  if (current_ == map.get()) current_ = nullptr;
  return map;
}
