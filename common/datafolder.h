// Where the engine puts the files it writes by itself (the debug log,
// saved games, screenshots, the console's log): the game folder, or, for a
// game installed or unpacked where it cannot be written, the player's data
// folder for the game, chosen once at start-up. The game's own files are
// always read from the game folder.
#pragma once

#include <string>
#include <string_view>

// The name made fit to be a file's name everywhere: letters, digits,
// space, "_", "." and "-" are kept and every other byte becomes "_"; an
// empty name is "_", and one made only of dots gets a "_" in front, so that
// it never names a folder or its parent.
std::string SafeFileName(std::string_view name);

// The player's data folder for the game of that name:
// $XDG_DATA_HOME/engine/NAME, or $HOME/.local/share/engine/NAME when
// XDG_DATA_HOME is unset, empty or not absolute; NAME made safe. A fatal
// error when neither names a folder.
std::string UserDataFolder(std::string_view game);

// Creates the folder with the missing folders above it, each readable by
// the user alone (mode 0700), and sends every file the engine writes there
// from now on; WriteGameFile and CreateGameFile take it as a second folder
// they may write into. A path that exists and is no folder is a fatal
// error naming it. An empty folder sends them to the game folder again.
void UseDataFolder(const std::string& folder);

// The data folder in use, resolved; empty while the engine writes into the
// game folder.
const std::string& DataFolder();

// Where the engine writes, or looks for, its file of that name: inside the
// data folder when one is in use, else the name itself (the game folder is
// the current directory).
std::string WrittenFile(const std::string& name);
