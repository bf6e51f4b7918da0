/*
 * Moves an enemy down and takes one config.hp either on player contact or at the lower bound,
 * removing itself in both cases.
 */
#include "enemies/monster4Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void monster4Script::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= kRemoveBelowY) {
        remove();
        --bb().config.hp;  // escaping hurts exactly like ramming
    }
}

void monster4Script::onContact(Entity& other) {
    if (other.tag == tags::player) {
        --bb().config.hp;
        remove();
    }
}

}  // namespace tv
