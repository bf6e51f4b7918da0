/*
 * Runs a descending gunner whose hp falls in onContact; update moves, fires, then tests hp.
 */
#include "enemies/moster12Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void moster12Script::update() {
    if (reast) {
        hp = 10;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    // The y test short-circuits, leaving nextFire untouched above 17.7; a shot at clock 5.2 then
    // sets it to 6.2.
    if (y() <= 17.7f && fireDue(clock(), nextFire, fireRate, 1)) spawn(bullet);
    if (isDead(hp)) remove();
    if (y() <= kRemoveBelowY) remove();
}

void moster12Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, 0);  // strong shots do it no harm
}

}  // namespace tv
