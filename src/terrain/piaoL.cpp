/*
 * Sinks at the shared `piaoL` speed to y = -100; a player contact sets the shared `PL` flag, which
 * plf clears.
 */
#include "terrain/piaoL.h"

#include "game/blackboard.h"

namespace tv {

void piaoL::update() {
    moveDown(static_cast<float>(bb().piaoL.monsterSpeed) * dt());
    if (y() <= -100.0f) remove();
}

void piaoL::onContact(Entity& other) {
    if (other.tag != "player") return;
    bb().piaoL.PL = true;
    target = other.ref();
}

}  // namespace tv
