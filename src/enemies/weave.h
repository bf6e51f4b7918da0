// The weaving tick shared by Monster21Script and mosterBulltepreS: a sideways speed that ramps
// up and down between two limits on the fire timer.
#pragma once

#include "game/common.h"

namespace tv {

struct WeaveRule {
    int rise;      // added by a rising tick
    int fall;      // taken by a falling tick
    float repeat;  // interval after every tick
    int limit;     // turns to falling at +limit, back to rising at -limit
};

// Rising tick (only at or below 17.7), phase switch at the limits, falling tick (at any height).
inline void weaveTicks(const WeaveRule& r, float clock, float y, int& monsterLr, int& left,
                       float& nextFire, float& fireRate) {
    if (left == 0 && y <= 17.7f && fireDue(clock, nextFire, fireRate, r.repeat))
        monsterLr += r.rise;
    bool falling;
    if (monsterLr >= r.limit) {
        left = 1;
        falling = true;
    } else if (monsterLr <= -r.limit) {
        left = 0;
        falling = false;
    } else {
        falling = left == 1;
    }
    if (falling && fireDue(clock, nextFire, fireRate, r.repeat)) monsterLr -= r.fall;
}

}  // namespace tv
