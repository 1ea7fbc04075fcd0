// The maps of a game: each loaded on its first use and kept for the rest
// of the run, and the one the game is on now. A map is its definition
// file: every name of one file of the game folder finds the same map.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "common/gamepath.h"
#include "world/tilemap.h"

class MapSet {
 public:
  // A map, the name it was first used under, and its file.
  struct Entry {
    std::string name;  // the first spelling is kept
    GameFile file;
    std::unique_ptr<TileMap> map;  // held apart: actors keep its address
  };

  // A set whose maps bind their actors to the controllers registered in
  // the registry given, which outlives the set (none: every actor walks).
  explicit MapSet(const ControllerRegistry* controllers = nullptr) : controllers_(controllers) {}

  // The map of the named definition file. Its first use loads it with
  // LoadMap from the name's one spelling (GamePath); later uses under any
  // name of the same file find it as it was left. The current map stays.
  // A map that fails to load is not kept; LoadMap's errors pass through,
  // and a name outside the game folder is refused with a FatalError.
  TileMap& Get(const std::string& name);
  // Makes the map of the named file the current one (Get) and returns it.
  // The shell enters "MAP1.DEF" at start-up.
  TileMap& Enter(const std::string& name);
  // The current map. Assumes a map has been entered (checked in debug
  // builds).
  TileMap& Current() {
    assert(current_ != nullptr && "Current() before a map was entered");
    return *current_;
  }
  // True once a map has been entered.
  bool HasCurrent() const { return current_ != nullptr; }
  // The name the current map is known by: the first it was used under.
  // Assumes a map has been entered (checked in debug builds).
  const std::string& CurrentName() const;
  // The maps used so far, in the order of first use.
  const std::vector<Entry>& Entries() const { return entries_; }
  // The map of the named file, or none; the current map stays.
  TileMap* Find(const std::string& name);
  // Adds a loaded map as if used last under the name, without making it
  // current; for a saved game, which gathers its maps before it names the
  // current one. A name outside the game folder is refused as by Get.
  void Add(const std::string& name, std::unique_ptr<TileMap> map);
  // Takes the map of the named file out of the set; none when there is no
  // such map. Taking the current map leaves none current.
  std::unique_ptr<TileMap> Take(const std::string& name);

 private:
  // The entry of the named file, or entries_.end().
  std::vector<Entry>::iterator FindEntry(const std::string& name);

  const ControllerRegistry* controllers_;
  std::vector<Entry> entries_;  // in the order of first use
  TileMap* current_ = nullptr;
};
