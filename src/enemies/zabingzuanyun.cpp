/*
 * Sinks an entity each frame until it is low enough to remove; contact with the player costs one
 * hp.
 */
#include "enemies/zabingzuanyun.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void zabingzuanyun::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    // Set after the move, so it first counts in the next frame.
    if (y() <= 19.5f) monsterSpeed = 10;
    if (y() <= kRemoveBelowY) remove();
}

void zabingzuanyun::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
