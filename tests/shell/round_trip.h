// The check that a state of a running game saves and loads back: for the
// fixtures that step a game themselves, after every step.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/engine.h"
#include "shell/savegame.h"
#include "world/savefile.h"

// The slot the check writes, apart from the slots the tests use.
constexpr int kRoundTripSlot = 9;

// Saves the game to the check's slot and reads it back: the save must
// read whole, write again as the same text, and pass every check of a
// load into the game (which is left as it was).
inline void ExpectSavesAndLoadsBack(Game& game) {
  std::string text = WriteSaveText(GatherSave(game));
  SaveReadResult read = ReadSaveText(text, [&game](const SavedMap& header) -> SaveMapAnswer {
    const TileMap* map = game.Maps.Find(header.file);
    if (!map) return {std::nullopt, header.file + ": not a map of the game"};
    return {MapShape(*map), {}};
  });
  ASSERT_TRUE(read.data) << read.fault.reason;
  EXPECT_EQ(WriteSaveText(*read.data), text);
  ASSERT_TRUE(SaveToSlot(game, kRoundTripSlot));
  EXPECT_TRUE(CheckSlot(game, kRoundTripSlot));
}
