// Rules the elites and bosses share: background stop, red tint, follow route, sway, fades.
#pragma once

#include "engine/routine.h"
#include "game/behaviour.h"
#include "game/blackboard.h"

namespace tv {

// Sets the `monsterSpeed` of the `bankScript` on `target` to 0. The class is reached through the
// registry by name, so the terrain code stays out of this folder. A target that is unset or has
// no such behaviour is an error of the scene data: it is logged once per holder (`warned`).
void stopBackground(const Behaviour& self, EntityRef target, bool& warned);

// Low hit points: green, then blue, to 0; red and alpha kept.
inline void turnRed(Material& m) {
    m.color.g = 0;
    m.color.b = 0;
}

// The fighter's published x a boss follows: the standard form while `config.talvon` is 0, the
// wingman form while it is above 0, none (nullptr) while it is below 0.
const BbPlayerScript* followedFighter(const Blackboard& bb);

// Follow route `xianlu`: one instance moves `self` one sideways step of `amtToMove_X` toward the
// fighter's x, 0.2 s after it compared the two. Bosses start one every frame once arrived, so they
// trail the fighter by 0.2 s. With `byForm` the fighter is chosen by `followedFighter`, otherwise
// it is always the standard form. The routine belongs to `self` and ends with it.
Routine xianlu(Entity& self, const Blackboard& bb, bool byForm, float amtToMove_X);

// The sway step: the sideways speed `monsterLr` ramps one unit per due tick up to `limit` and
// back down to -`limit`; `left` is 1 while it falls. At most one tick per frame, and only in a
// frame whose clock is past `nextFire`, so the pace follows the frame rate.
struct Sway {
    float height;    // rising ticks only at or below this y
    float interval;  // `fireRate` after each tick
    int limit;
};
void swayStep(Entity& self, Sway rule, float clock, float dt, int& monsterLr, int& left,
              float& nextFire, float& fireRate);

// Adds `delta` to the alpha of `target`'s material colour (red, green and blue kept), unclamped.
// Only once the clock has passed 0; a target that does not resolve is skipped.
void fadeAlpha(Entity* target, float delta, float clock);

}  // namespace tv
