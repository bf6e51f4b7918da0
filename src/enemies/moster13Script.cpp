#include "enemies/moster13Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void moster13Script::update() {
    if (reast) {
        hp = 15;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 15.0f) {
        monsterSpeed = 4;
        // set every frame, so a switch-off elsewhere lasts only until this enemy's next step
        bb().paotongzhixian.bullettrue = true;
    }
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() <= kRemoveBelowY) remove();
}

void moster13Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
