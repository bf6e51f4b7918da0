/*
 * Descends, checks for death, then from y = 15 down holds the scroll, the background and its own
 * descent at 0 while it follows whichever fighter form is in play.
 */
#include "enemies/bosses/jingyingbing2boss.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void jingyingbing2boss::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss2;
        remove();
    }
    if (y() <= 15.0f) {
        bb().zhangai.monsterSpeed = 0;
        stopBackground(*this, target, warned_);
        monsterSpeed = 0;
        bb().j2bpaotong.bullettrue = true;
        // The step length is fixed by this frame's dt, 0.26 at 0.02 s, though the move comes 0.2 s
        // later.
        startRoutine(xianlu(entity(), bb(), true, dt() * 13.0f));
    }
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing2boss::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
