#include "enemies/bosses/boss32.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void boss32::update() {
    // no movement of its own: whatever carries it in the scene moves it
    if (y() <= 18.0f) bb().ptS.bullettrue = true;
    if (hp >= 61 && hp <= 100) bb().boss32center.num = 1;
    else if (hp >= 31 && hp <= 60) bb().boss32center.num = 2;
    else if (hp <= 30) {
        bb().boss32center.num = 3;
        turnRed(material());
        bb().ptshitou.bullettrue = true;
        if (isDead(hp)) {
            spawn(baozha);
            ++bb().stageconfig.boss32;
            bb().zacenai.des = true;
            remove();
        }
    }
}

void boss32::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
