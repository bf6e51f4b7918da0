/*
 * Sinks to y = 15, halts, and from then on raises its turret flag and starts one delayed follow
 * step every frame.
 */
#include "enemies/bosses/jingyingbing2.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

namespace {
// Passed to `takeShot` in place of the shared `kStrongHitDamage`.
constexpr int kStrongHitOnJingyingbing2 = 3;
}

void jingyingbing2::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() <= 15.0f) {
        // Stops the next frame's descent, not this one's: at speed 10 and 0.02 s a frame, 15.1
        // becomes 14.9 and it rests there.
        monsterSpeed = 0;
        bb().j2paotong.bullettrue = true;
        // always the standard form's published x
        startRoutine(xianlu(entity(), bb(), false, dt() * 13.0f));
    }
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing2::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitOnJingyingbing2);
}

}  // namespace tv
