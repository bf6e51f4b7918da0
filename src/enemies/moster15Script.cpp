/*
 * Descends at the scene data's speed until its first shot at or below 17.7, which sets the speed
 * to 7; later shots follow one second apart.
 */
#include "enemies/moster15Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void moster15Script::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 17.7f && fireDue(clock(), nextFire, fireRate, 1)) {
        monsterSpeed = 7;
        spawn(bullet);
    }
    if (y() <= kRemoveBelowY) remove();
}

void moster15Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, 0);
}

}  // namespace tv
