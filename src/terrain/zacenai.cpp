/*
 * Costs the player one hit point per contact and removes itself once the shared `zacenai.des` is
 * set.
 */
#include "terrain/zacenai.h"

#include "game/blackboard.h"

namespace tv {

void zacenai::update() {
    if (bb().zacenai.des) remove();
}

void zacenai::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
}

}  // namespace tv
