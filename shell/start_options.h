// Options of a run: for game makers, play from a place (`--start`), with
// variables set (`--set`) or a saved game loaded (`--load`), and the
// maker's mode (`--debug`) with the variables the overlay watches
// (`--watch`); for everyone, the translation played (`--lang`). The engine
// and engine-replay take the same options.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/travel.h"

struct Game;

struct StartOptions {
  // The place the game is entered at right after start-up, as GoToMap
  // enters it; the layer is the map's Player actor's unless given.
  std::optional<MapMove> start;
  bool startLayerGiven = false;
  // Variables set after the first map's load, before its arrival runs.
  std::vector<std::pair<std::string, std::string>> sets;
  std::optional<int> load;         // the slot loaded at start-up, as F9 loads slot 0
  bool debug = false;              // the maker's mode: console, overlay, reload
  std::vector<std::string> watch;  // the variables the overlay shows
  // The translation --lang asks for; none leaves the choice to the
  // platform's preferred languages.
  std::optional<std::string> language;
};

// Takes the option at argv[i] when it is one of these, with its value
// (argv[i + 1], after which i is left); false for any other argument. A
// missing value or one that does not read (a place without X and Y, a
// slot that is no number, NAME=VALUE without "=") is a UsageError.
bool TakeStartOption(StartOptions& options, int& i, int argc, char** argv);

// Why the options cannot be played, checked in the game's folder before
// the window opens; none when they can. The start map must be a file of
// the folder that loads, with an actor of class "Player", the place on the
// map and the layer one it has; the slot's save must load on the game.
// Nothing of the game changes; the start's layer, when not given, is
// filled in from the map.
std::optional<std::string> RefuseStartOptions(Game& game, StartOptions& options);

// Sets the variables of --set: a number when ParseNumber reads the whole
// value as one, otherwise the text.
void SetStartVariables(const StartOptions& options);

// Once start-up has ended: the move of --start, then the load of --load.
void ApplyStartPlace(Game& game, const StartOptions& options);
