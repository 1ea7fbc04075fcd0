// The maps entered so far and the current one.
#include "world/mapset.h"

TileMap& MapSet::Enter(const std::string& name) {
  for (Entry& entry : entries_) {
    if (entry.name == name) {
      current_ = entry.map.get();
      return *current_;
    }
  }
  auto map = std::make_unique<TileMap>();
  LoadMap(*map, name);
  entries_.push_back({name, std::move(map)});
  current_ = entries_.back().map.get();
  return *current_;
}
