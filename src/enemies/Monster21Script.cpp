/*
 * Sinks while swinging sideways, costs the player a hit point on contact and removes itself once
 * below the screen.
 */
#include "enemies/Monster21Script.h"

#include "enemies/weave.h"
#include "game/blackboard.h"

namespace tv {

void Monster21Script::update() {
    static constexpr WeaveRule kWeave{1, 1, 0.03f, 15};
    weaveTicks(kWeave, clock(), y(), monsterLr, left, nextFire, fireRate);
    // Negated because a positive monsterLr means leftward.
    translate(-static_cast<float>(monsterLr) * dt(), 0);
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= kRemoveBelowY) remove();
}

void Monster21Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
