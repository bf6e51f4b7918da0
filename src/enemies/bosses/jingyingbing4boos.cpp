/*
 * Brings an elite in at 10 units a second, then from y 15 down switches its turrets on and sways
 * it; onContact lowers the hp that update tests.
 */
#include "enemies/bosses/jingyingbing4boos.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void jingyingbing4boos::update() {
    const int speedAtStart = monsterSpeed;  // so the arrival frame still descends once
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss4;
        remove();
    }
    // Runs before the band test below, so a frame crossing 15 moves twice: with dt 0.1, y 15.5
    // drops to 14.5, then by speedAtStart * 0.1 more.
    if (y() > 15.0f) moveDown(10.0f * dt());
    if (y() <= 15.0f) {
        monsterSpeed = 0;
        stopBackground(*this, target, warned_);
        moveDown(static_cast<float>(speedAtStart) * dt());
        bb().paotongzhixian4.bullettrue = true;
        swayStep(entity(), Sway{17.7f, 0.03f, 45}, clock(), dt(), monsterLr, left, nextFire,
                 fireRate);
    }
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing4boos::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
