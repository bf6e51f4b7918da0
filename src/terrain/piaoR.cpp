/*
 * Sinks at the shared `piaoR` speed to y = -100; a player contact sets the shared `PL` flag, which
 * prf clears.
 */
#include "terrain/piaoR.h"

#include "game/blackboard.h"

namespace tv {

void piaoR::update() {
    moveDown(static_cast<float>(bb().piaoR.monsterSpeed) * dt());
    if (y() <= -100.0f) remove();
}

void piaoR::onContact(Entity& other) {
    if (other.tag != "player") return;
    bb().piaoR.PL = true;
    target = other.ref();
}

}  // namespace tv
