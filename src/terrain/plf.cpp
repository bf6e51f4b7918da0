/*
 * Sinks at its own speed to kRemoveBelowY; a player contact clears the flag that piaoL sets.
 */
#include "terrain/plf.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void plf::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= kRemoveBelowY) remove();
}

void plf::onContact(Entity& other) {
    if (other.tag == "player") bb().piaoL.PL = false;
}

}  // namespace tv
