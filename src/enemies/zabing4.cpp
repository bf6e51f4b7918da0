/*
 * Flies a dive that drifts sideways, brakes and can turn into a climb, as each timed tick below 15
 * changes both speeds.
 */
#include "enemies/zabing4.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void zabing4::update() {
    if (reast) {
        hp = 3;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    translate(i * dt(), 0);
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() <= 15.0f && clock() > nextFire) {
        screen = true;
        nextFire = clock() + fireRate;
        // With i at 0 and speed 10, ticks give 9, 7, 4, 0, -5.
        i += 1;
        // the speed stays a whole number: truncated toward zero
        monsterSpeed = static_cast<int>(static_cast<float>(monsterSpeed) - i);
    }
    // The screen flag keeps the upper limit from removing it on the way in.
    if (y() <= kRemoveBelowY || (screen && y() > 28.0f)) remove();
}

void zabing4::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
