/*
 * Moves an enemy down and takes one config.hp on player contact.
 */
#include "enemies/moster11Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void moster11Script::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    // Follows the move, so 15 applies from the next frame, even to a slower starter.
    if (y() <= 19.5f) monsterSpeed = 15;
    if (y() <= kRemoveBelowY) remove();
}

void moster11Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
