/*
 * Moves an enemy down and takes one config.hp per player contact, staying in play itself.
 */
#include "enemies/monster22Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void monster22Script::update() { moveDown(static_cast<float>(monsterSpeed) * dt()); }

void monster22Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
