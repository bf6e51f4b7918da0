/*
 * Moves an enemy down until y reaches kRemoveBelowY; touching the player costs one config.hp but
 * does not remove it.
 */
#include "enemies/monster3Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void monster3Script::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= kRemoveBelowY) remove();
}

void monster3Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
