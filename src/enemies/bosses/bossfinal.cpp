/*
 * Moves first, then handles death, arrival at y = 20 and the red phase below 200 hit points, in
 * that order each frame. The last two raise blackboard flags for turrets.
 */
#include "enemies/bosses/bossfinal.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void bossfinal::update() {
    // Runs once and replaces the loaded `hp`; with `reast` loaded as false the loaded value stays.
    if (reast) {
        hp = 1000;
        reast = false;
    }
    // along its own turning axis: the descent is never stopped
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss53;
        remove();
    }
    if (y() <= 20.0f) {
        bb().bossfpaotong.bullettrue = true;
        stopBackground(*this, target, warned_);
        // Turned after the move, so the new angle bends the path from the next frame on.
        entity().rotateZ(10.0f * dt());
    }
    if (hp < 200) {
        turnRed(material());
        bb().bossfpaotonggenzong2.bullettrue = true;
    }
}

void bossfinal::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
