// The registry of every behaviour the game ships, and the per-subsystem registration functions.
#pragma once

#include "engine/registry.h"

namespace tv {

// Built once on first use and read-only afterwards.
const Registry& gameRegistry();

void registerGame(Registry& r);      // src/game
void registerPlayer(Registry& r);    // src/player
void registerEnemies(Registry& r);   // src/enemies (common, patterned, shots, turrets)
void registerBosses(Registry& r);    // src/enemies/bosses (elites, bosses, controllers)
void registerTerrain(Registry& r);   // src/terrain
void registerScreens(Registry& r);   // src/screens (HUD, title and flow, game over)
void registerCaptions(Registry& r);  // src/screens/captions (pause, tips and captions)
void registerAds(Registry& r);       // src/ads
void registerEffects(Registry& r);   // src/effects
// Narrows the number fields of every class above to what scene files may give (run last).
void registerFieldRanges(Registry& r);

}  // namespace tv
