// The block keywords of the engine's data file formats, kept in one place
// for the readers of maps, conversations and skins and for the tools.
#pragma once

#include <span>
#include <string_view>

#include "deffile/textlist.h"

// The map definition's kinds, in the order the map reader registers them.
inline constexpr std::string_view kMapBlockKinds[] = {
    "#map/#end", "Width", "Height", "Layers", "MainLayer", "MapFileName",
    "TileSetFileName", "SpriteSet_0", "SpriteSet_1", "#actor/#end", "X", "Y",
    "Layer", "Sprite", "StartFrame", "Class", "Walk", "Script", "Solid",
    "MoveDelay", "#on_move/#end", "#tileanim/#end", "Frame",
    // Read only when a file holds them, after everything above.
    "Name", "#exit/#end", "Map", "ToX", "ToY", "ToLayer", "#on_enter/#end"};

// The talk file's kinds, in registration order.
inline constexpr std::string_view kTalkBlockKinds[] = {
    "#node/#end", "\\", "callnode", "callmenu", "endconv", "#menu/#end", "menuitem"};

// The skin file's words as kinds. The skin reader reads its file line by
// line without a tree; the tools use these to show and check skin files.
inline constexpr std::string_view kSkinBlockKinds[] = {
    "#image", "#top/#end", "#bottom/#end", "#left/#end", "#right/#end",
    "#wallpaper/#end", "Left", "Center", "Right", "Top", "Bottom", "Texture"};

// Settings whose value is a file name read as one token: a dot ends an
// unquoted word, so such a name must be written in double quotes.
inline constexpr std::string_view kMapTokenNames[] = {"MapFileName", "TileSetFileName", "Map"};
inline constexpr std::string_view kSkinTokenNames[] = {"#image"};

// One data file format as the tools know it.
struct DefFormat {
  std::string_view name;                          // "map", "talk" or "skin"
  std::string_view extension;                     // of its files, upper case
  std::span<const std::string_view> kinds;        // block kinds in registration order
  std::span<const std::string_view> tokenNames;   // file name settings read as one token
};

// The format of that name, or none.
const DefFormat* FindFormat(std::string_view name);

// Replaces what the list held with the kind texts, in order.
void RegisterBlockKinds(TextList& list, std::span<const std::string_view> kinds);
