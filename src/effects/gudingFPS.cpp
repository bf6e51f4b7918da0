/*
 * Writes the target frame rate into the game's clock from awake, with no per-frame work.
 */
#include "effects/gudingFPS.h"

#include "engine/game.h"

namespace tv {

namespace {
constexpr int kTargetFrameRate = 60;
}  // namespace

void gudingFPS::awake() { game().clock.targetFrameRate = kTargetFrameRate; }

}  // namespace tv
