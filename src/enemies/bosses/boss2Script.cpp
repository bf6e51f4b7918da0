/*
 * Each frame sinks the boss until y reaches 15, then a two-axis drift takes over whose signs the
 * contact handler flips. Shots lower `hp` there, and update reads it for the death and red phases.
 */
#include "enemies/bosses/boss2Script.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void boss2Script::update() {
    const float sx = monsterSpeed_x;
    const float sy = monsterSpeed_y;
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 15.0f) {
        // The descent above has already run, so the arrival frame moves by both speeds and later
        // frames by the drift alone.
        monsterSpeed = 0;
        translate(sx * dt(), 0);
        moveDown(sy * dt());
    }
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss22;
        remove();
    }
    if (hp < 30) {
        turnRed(material());
        bb().paotong2b.bullettrue = true;
    }
}

void boss2Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else if (other.tag == tags::tanup) monsterSpeed_y = -monsterSpeed_y;
    else if (other.tag == tags::tanleft) monsterSpeed_x = -monsterSpeed_x;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
