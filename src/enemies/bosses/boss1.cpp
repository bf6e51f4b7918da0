#include "enemies/bosses/boss1.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void boss1::update() {
    if (reast) {
        hp = 200;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss12;
        remove();
    }
    if (y() <= 10.0f) {
        monsterSpeed = 0;
        bb().boss1paotong.bullettrue = true;
        stopBackground(*this, target, warned_);
    }
    // only at exactly 60: a strong hit that jumps over it leaves the tracking turrets off
    if (hp == 60) {
        turnRed(material());
        bb().boss1paotonggenzong.bullettrue = true;
    }
    if (y() <= kRemoveBelowY) remove();
}

void boss1::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
