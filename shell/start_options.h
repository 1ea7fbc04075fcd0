// Options of a run: for game makers, play from a place (`--start`), with
// variables set (`--set`) or a saved game loaded (`--load`), and the
// maker's mode (`--debug`) with the variables the overlay watches
// (`--watch`); for everyone, the translation played (`--lang`). The engine
// and engine-replay take the same options.
#pragma once

#include <optional>
#include <string>

#include "shell/game.h"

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
