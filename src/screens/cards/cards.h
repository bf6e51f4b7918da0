// The game's cards over its screens, shown by the engine's shell: options, controls, the best
// runs and the question before they are reset, and the card about the sequel.
#pragma once

#include <string>

#include "engine/registry.h"

namespace tv {

void registerCards(Registry& r);

// Where a run ended, in words, by the scene it was lost in ("Stage 3", "Final battle").
std::string stageReached(int scene);

// A date stored as YYYYMMDD as the player reads it ("2026-12-25"; "" when unknown).
std::string dayText(int date);

}  // namespace tv
