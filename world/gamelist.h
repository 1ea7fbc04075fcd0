// The files a game is made of, as its definitions name them: from
// "MAP1.DEF" through every map its exits and GoToMap calls lead to, each
// map's cell file, tile set and the tile set's attribute file, sprite banks,
// music and the talk files of actors and spots, then "WHAT.TLK",
// "FONT.BIN", "SKIN.SKN" with the skin's pictures, "MESSAGES.TXT", and
// every sound a script plays by a name in double quotes. deflint's walk of a game follows these
// names, and a recorded session notes these files. Lines are read as they stand: the listing
// carries out nothing of the game, so every branch of an "#if" counts and no loop of a file can
// hold it up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "deffile/deftree.h"

// Where a call of GoToMap puts the player: pixels and a layer.
struct CallPlace {
  std::int32_t x, y, layer;
};

// A call of GoToMap whose first argument is written as a text.
struct MapCall {
  std::size_t number;  // the line of the file
  std::string map;     // the definition file named
  // The place, when the other three arguments are written as numbers that
  // GoToMap takes (whole, the layer 0 to 255); none for any other call.
  std::optional<CallPlace> place;
};

// The calls in the script lines of the tree ("_expr", "_build" and the
// conditions of "#if", "#elsif" and "#while"), in file order.
std::vector<MapCall> FindMapCalls(const DefTree& tree);

// The sound files that the line names: its "Music" in a "#map" block, and
// the files in double quotes that it passes to PlaySound and PlayMusic.
std::vector<std::string> SoundFilesOf(const DefLine& line);

// The files of the game in the folder, named from the folder in their one
// spelling (GamePath), each once, in the order met; names that cannot be
// files of the folder are left out. A file that is missing, or is no regular
// file, is listed all the same and not read; one that does not load is
// listed without what it would name.
std::vector<std::string> ListGameFiles(const std::filesystem::path& folder);
