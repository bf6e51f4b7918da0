#include "enemies/bosses/jingyingbing1boss.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void jingyingbing1boss::update() {
    if (reast) {
        hp = 30;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp) && !counted_) {
        spawn(baozha);
        ++bb().stageconfig.boss11;
        counted_ = true;
        remove();
    }
    if (y() <= 15.0f) monsterSpeed = 1;
    if (zuanyun) bb().paotongzhixian.bullettrue = true;
    // passing the fighter counts like a kill: the stage needs three gone either way. One that is
    // shot down in the frame it leaves still counts once.
    if (y() <= kRemoveBelowY && !counted_) {
        ++bb().stageconfig.boss11;
        counted_ = true;
        remove();
    }
}

void jingyingbing1boss::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
