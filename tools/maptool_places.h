// The places of a map definition that a game maker can set in Tiled: the
// "#exit", "#spot" and "#actor" blocks of its "#map" block, read as the
// engine reads them, and set again in the definition's text with only the
// lines that change rewritten, so that comments, script lines and the
// layout stay as the maker wrote them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class PlaceKind { kExit, kSpot, kActor };

// One further key of an exit or spot (Map, ToX, ...), its value as text.
struct PlaceKey {
  std::string key;
  std::string value;
  bool operator==(const PlaceKey&) const = default;
};

// One exit, spot or actor.
struct MapPlace {
  PlaceKind kind = PlaceKind::kExit;
  std::string name;    // an actor's Name, its Class without one; empty for exits and spots
  std::int32_t x = 0;  // pixels, as the block's X and Y
  std::int32_t y = 0;
  int layer = 0;
  std::vector<PlaceKey> keys;  // an exit's or spot's keys besides X, Y, Layer, in their order
  bool operator==(const MapPlace&) const = default;
};

// The name that Tiled's object of an exit or spot has: "exit" or "spot";
// an actor's object has the actor's name.
std::string_view PlaceObjectName(PlaceKind kind);

// The keys besides X, Y and Layer that a kind's block takes from an
// object's custom properties, in the order the block's reader looks them
// up: Map, ToX, ToY, ToLayer for exits, Name, Script for spots, none for
// actors (only their place comes from Tiled).
std::span<const std::string_view> PlaceKeysOf(PlaceKind kind);

// Whether the key's value is a number (X, ToX, Layer, ...); others are texts.
bool IsNumberKey(std::string_view key);

// The places of a map definition's text: its exits, spots and actors, each
// kind in file order, as the engine reads them, a key given only when the
// block has it. A text without a "#map" block throws FatalError naming it.
std::vector<MapPlace> ReadMapPlaces(std::string_view text, const std::string& name);

// Whether Tiled can show the place: it lies on one of the map's layers.
bool OnMapLayers(const MapPlace& place, int layers);

// The definition's text with the places set that Tiled gave (in the order
// ReadMapPlaces gives them). The exits and spots on the map's layers become
// those given, in order: the first given exit sets the first block, and so
// on; blocks beyond them are removed, and further ones are added at the end
// of the "#map" block. The n-th actor given of a name moves the n-th actor of
// that name; the others stay. A setting changes only where its value read
// as the engine reads it differs; one that a script line makes, or a block
// that the file does not close, throws FatalError "NAME:LINE: what is wrong",
// as does an actor given that the definition does not have.
std::string SetMapPlaces(std::string_view text, const std::string& name, int layers,
                         const std::vector<MapPlace>& places);
