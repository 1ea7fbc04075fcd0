// The maps of a game: each loaded on its first entry and kept for the rest
// of the run, and the one the game is on now.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "world/tilemap.h"

class MapSet {
 public:
  // A map and the name it was entered under.
  struct Entry {
    std::string name;
    std::unique_ptr<TileMap> map;  // held apart: actors keep its address
  };

  // Makes the map of the named definition file the current one and returns
  // it. Its first entry loads it with LoadMap; a later entry finds it as it
  // was left. A map that fails to load is not kept and the current map
  // stays; LoadMap's errors pass through. The shell enters "MAP1.DEF" at
  // start-up.
  TileMap& Enter(const std::string& name);
  // The current map. Assumes a map has been entered (checked in debug
  // builds).
  TileMap& Current() {
    assert(current_ != nullptr && "Current() before a map was entered");
    return *current_;
  }
  // True once a map has been entered.
  bool HasCurrent() const { return current_ != nullptr; }
  // The maps entered so far, in the order of first entry.
  const std::vector<Entry>& Entries() const { return entries_; }
  // The map entered under the name, or none; the current map stays.
  TileMap* Find(const std::string& name);
  // Adds a loaded map as if entered last, without making it current; for
  // a saved game, which gathers its maps before it names the current one.
  void Add(const std::string& name, std::unique_ptr<TileMap> map);
  // Takes the map entered under the name out of the set; none when there
  // is no such map. Taking the current map leaves none current.
  std::unique_ptr<TileMap> Take(const std::string& name);

 private:
  std::vector<Entry> entries_;  // in the order of first entry
  TileMap* current_ = nullptr;
};
