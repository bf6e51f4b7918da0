/*
 * Sinks at its own speed to kRemoveBelowY; a player contact clears the flag that piaoR sets.
 */
#include "terrain/prf.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void prf::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= kRemoveBelowY) remove();
}

void prf::onContact(Entity& other) {
    if (other.tag == "player") bb().piaoR.PL = false;
}

}  // namespace tv
