/*
 * Sinks to height 11, then halts itself and the scrolling; at zero health it leaves an explosion
 * and raises boss42.
 */
#include "enemies/bosses/BOSS4.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void BOSS4::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss42;
        remove();
    }
    if (y() <= 11.0f) {
        bb().zhangai.monsterSpeed = 0;
        stopBackground(*this, target, warned_);
        // With no speed left y stays under the limit, so this block runs again each frame,
        // starting another routine.
        monsterSpeed = 0;
        startRoutine(xianlu(entity(), bb(), true, dt() * 13.0f));
        log("4546546");  // arrival marker, every frame while arrived
    }
    if (hp <= 150) turnRed(material());
    if (y() <= kRemoveBelowY) remove();
}

void BOSS4::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
