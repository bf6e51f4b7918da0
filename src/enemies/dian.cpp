/*
 * Moves an enemy down and wears its hp down in onContact; update tests hp after the move, so
 * baozha spawns from the new position.
 */
#include "enemies/dian.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void dian::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() <= kRemoveBelowY) remove();
}

void dian::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
