#include "enemies/bosses/jingyingbing3boss.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void jingyingbing3boss::update() {
    if (y() > 15.0f) moveDown(10.0f * dt());
    // each band is tested after the move before it; at exactly 15 or -5 it does not move, and
    // below -5 it stays put
    if (y() > -5.0f && y() < 15.0f) moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss3;
        remove();
    }
    if (y() <= 15.0f) {
        bb().zhangai.monsterSpeed = 0;
        stopBackground(*this, target, warned_);
        bb().j3bpaotong.bullettrue = true;
    }
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing3boss::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
