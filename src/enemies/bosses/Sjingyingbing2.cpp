#include "enemies/bosses/Sjingyingbing2.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void Sjingyingbing2::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() <= 23.0f) {
        monsterSpeed = 2;
        bb().j2paotong.bullettrue = true;
        swayStep(entity(), Sway{23.0f, 0.04f, 20}, clock(), dt(), monsterLr, left, nextFire,
                 fireRate);
    }
    // the sway timer runs at any height: a tick left unused above the sway height is spent here
    if (clock() > nextFire) nextFire = clock() + fireRate;
    if (y() <= kRemoveBelowY) remove();
}

void Sjingyingbing2::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
