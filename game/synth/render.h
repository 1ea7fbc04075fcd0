// Turning a score into samples: each voice plays its notes one after
// another from the start, and the voices are mixed.
#pragma once

#include <cstdint>
#include <vector>

#include "game/synth/score.h"

// The score's mono 16-bit samples, as long as its longest voice; the mix
// is clipped at full scale. The same score gives the same samples.
std::vector<std::int16_t> RenderScore(const Score& score);
