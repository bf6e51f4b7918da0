/*
 * Sinks to height 7, then stops and sets the shared turret flag; its death raises boss52, which
 * stageFeel reads as a cleared stage.
 */
#include "enemies/bosses/BOSS5.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void BOSS5::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss52;
        remove();
    }
    if (y() <= 7.0f) {
        bb().bossfpaotong.bullettrue = true;
        monsterSpeed = 0;
    }
    // Strictly below: 50 keeps the old colour, 49 turns red.
    if (hp < 50) turnRed(material());
    if (y() <= kRemoveBelowY) remove();
}

void BOSS5::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
