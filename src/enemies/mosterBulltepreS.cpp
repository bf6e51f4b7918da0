/*
 * Moves down while a timed weave swings its sideways speed, and goes when it touches the fighter
 * or a moster2, or strays too far.
 */
#include "enemies/mosterBulltepreS.h"

#include "enemies/weave.h"
#include "game/blackboard.h"

namespace tv {

void mosterBulltepreS::update() {
    // Rising from -20 to 20 takes 40 ticks of 1, falling back only 8 of 5.
    static constexpr WeaveRule kWeave{1, 5, 0.02f, 20};
    weaveTicks(kWeave, clock(), y(), monsterLr, left, nextFire, fireRate);
    translate(-static_cast<float>(monsterLr) * dt(), 0);
    moveDown(static_cast<float>(monsterSpeed) * dt());
    const float px = x(), py = y();
    if (py <= kRemoveBelowY || py >= 30.0f || px >= 30.0f || px <= -30.0f) remove();
}

void mosterBulltepreS::onContact(Entity& other) {
    if (other.tag == tags::player) {
        --bb().config.hp;
        remove();
    } else if (other.tag == tags::moster2) {
        remove();
    }
}

}  // namespace tv
