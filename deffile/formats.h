// The block keywords of the engine's data file formats, kept in one place
// for the readers of maps, conversations and skins and for the tools.
#pragma once

#include <span>
#include <string_view>

#include "deffile/textlist.h"

// The map definition's kinds, in the order the map reader registers them.
inline constexpr std::string_view kMapBlockKinds[] = {
    "#map/#end", "Width", "Height", "Layers", "MainLayer", "MapFileName", "TileSetFileName",
    "SpriteSet_0", "SpriteSet_1", "#actor/#end", "X", "Y", "Layer", "Sprite", "StartFrame", "Class",
    "Walk", "Script", "Solid", "MoveDelay", "#on_move/#end", "#tileanim/#end", "Frame",
    // Read only when a file holds them, after everything above.
    "Name", "#exit/#end", "Map", "ToX", "ToY", "ToLayer", "#on_enter/#end", "Title", "Music",
    "#spot/#end", "#on_step/#end", "CentreSmallMap",
    // Found by a scan of the first map's raw lines before it is loaded.
    "Encoding", "CodePage"};

// The talk file's kinds, in registration order.
inline constexpr std::string_view kTalkBlockKinds[] = {
    "#node/#end", "\\", "callnode", "callmenu", "endconv", "#menu/#end", "menuitem"};

// The skin file's words as kinds. The skin reader reads its file line by
// line without a tree; the tools use these to show and check skin files.
inline constexpr std::string_view kSkinBlockKinds[] = {
    "#image", "#top/#end", "#bottom/#end", "#left/#end", "#right/#end", "#wallpaper/#end",
    "Left",   "Center",    "Right",        "Top",        "Bottom",      "Texture"};

// Settings whose value is a file name read as one token: a dot ends an
// unquoted word, so such a name must be written in double quotes.
inline constexpr std::string_view kMapTokenNames[] = {"MapFileName", "TileSetFileName", "Map",
                                                      "Music"};
inline constexpr std::string_view kSkinTokenNames[] = {"#image"};

// The keys the readers look for in one kind of block, by its opener; the
// top level of a file has the opener "". A key added to a format belongs
// in its block's list here, so that deflint knows it.
struct DefBlockKeys {
  std::string_view opener;
  std::span<const std::string_view> keys;
};

inline constexpr std::string_view kMapTopKeys[] = {"#map"};
inline constexpr std::string_view kMapKeys[] = {
    "Width",       "Height",      "Layers", "MainLayer",      "MapFileName", "TileSetFileName",
    "SpriteSet_0", "SpriteSet_1", "#actor", "#tileanim",      "#exit",       "#on_enter",
    "Title",       "Music",       "#spot",  "CentreSmallMap", "Encoding",    "CodePage"};
inline constexpr std::string_view kActorKeys[] = {"X",          "Y",         "Layer",    "Sprite",
                                                  "StartFrame", "Class",     "Walk",     "Script",
                                                  "Solid",      "MoveDelay", "#on_move", "Name"};
inline constexpr std::string_view kTileAnimKeys[] = {"Frame"};
inline constexpr std::string_view kExitKeys[] = {"X", "Y", "Layer", "Map", "ToX", "ToY", "ToLayer"};
// The settings of a "#spot" block in the order its reader looks them up,
// then its script block.
inline constexpr std::string_view kSpotKeys[] = {"X", "Y", "Layer", "Name", "Script", "#on_step"};
// Script blocks run their directives only; no key of theirs is read.
inline constexpr std::span<const std::string_view> kScriptBlockKeys{};
inline constexpr DefBlockKeys kMapBlockKeys[] = {{"", kMapTopKeys},
                                                 {"#map", kMapKeys},
                                                 {"#actor", kActorKeys},
                                                 {"#tileanim", kTileAnimKeys},
                                                 {"#exit", kExitKeys},
                                                 {"#spot", kSpotKeys},
                                                 {"#on_move", kScriptBlockKeys},
                                                 {"#on_enter", kScriptBlockKeys},
                                                 {"#on_step", kScriptBlockKeys}};

inline constexpr std::string_view kTalkTopKeys[] = {"#node", "#menu"};
inline constexpr std::string_view kNodeKeys[] = {"\\", "callnode", "callmenu", "endconv"};
inline constexpr std::string_view kMenuKeys[] = {"menuitem"};
inline constexpr DefBlockKeys kTalkBlockKeys[] = {
    {"", kTalkTopKeys}, {"#node", kNodeKeys}, {"#menu", kMenuKeys}};

inline constexpr std::string_view kSkinTopKeys[] = {"#image", "#top",   "#bottom",
                                                    "#left",  "#right", "#wallpaper"};
inline constexpr std::string_view kSkinAcrossKeys[] = {"Left", "Center", "Right"};
inline constexpr std::string_view kSkinDownKeys[] = {"Top", "Center", "Bottom"};
inline constexpr std::string_view kWallpaperKeys[] = {"Texture"};
inline constexpr DefBlockKeys kSkinBlockKeys[] = {
    {"", kSkinTopKeys},       {"#top", kSkinAcrossKeys}, {"#bottom", kSkinAcrossKeys},
    {"#left", kSkinDownKeys}, {"#right", kSkinDownKeys}, {"#wallpaper", kWallpaperKeys}};

// One data file format as the tools know it.
struct DefFormat {
  std::string_view name;                         // "map", "talk" or "skin"
  std::string_view extension;                    // of its files, upper case
  std::span<const std::string_view> kinds;       // block kinds in registration order
  std::span<const std::string_view> tokenNames;  // file name settings read as one token
  std::span<const DefBlockKeys> blockKeys;       // the keys of each kind of block
  bool readByLookups;                            // its readers search a loaded tree
};

// The keys of the format's blocks that open with the opener ("" for the
// top level), or none when such blocks are not checked.
const DefBlockKeys* FindBlockKeys(const DefFormat& format, std::string_view opener);

// Whether the format's readers find the settings of the blocks that open
// with the opener ("" for the top level) by lookups: a search compares the
// first line of such a body by its key and never carries it out. Script
// blocks (whose list of keys is empty) are run whole and carry out their
// first line too; a format read line by line (the skin) has no lookups.
bool SearchedByLookups(const DefFormat& format, std::string_view opener);

// The format of that name, or none.
const DefFormat* FindFormat(std::string_view name);

// Replaces what the list held with the kind texts, in order.
void RegisterBlockKinds(TextList& list, std::span<const std::string_view> kinds);
