// The maps entered so far and the current one.
#include "world/mapset.h"

TileMap* MapSet::Find(const std::string& name) {
  for (Entry& entry : entries_) {
    // Names are compared byte for byte, so another spelling of the same file counts as another
    // map. The pointer stays good when entries_ grows, as only the owning pointers move.
    if (entry.name == name) return entry.map.get();
  }
  return nullptr;
}

TileMap& MapSet::Enter(const std::string& name) {
  if (TileMap* map = Find(name)) {
    current_ = map;
    return *current_;
  }
  auto map = std::make_unique<TileMap>();
  // Loading comes before push_back, so an exception from LoadMap leaves entries_ and current_
  // untouched.
  LoadMap(*map, name);
  entries_.push_back({name, std::move(map)});
  current_ = entries_.back().map.get();
  return *current_;
}

void MapSet::Add(const std::string& name, std::unique_ptr<TileMap> map) {
  entries_.push_back({name, std::move(map)});
}

std::unique_ptr<TileMap> MapSet::Take(const std::string& name) {
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->name != name) continue;
    // Ownership moves out first, because erase destroys the entry.
    std::unique_ptr<TileMap> map = std::move(entry->map);
    entries_.erase(entry);
    if (current_ == map.get()) current_ = nullptr;
    return map;
  }
  return nullptr;
}
