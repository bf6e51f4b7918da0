#include "enemies/bosses/jingyingbing32.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void jingyingbing32::update() {
    if (reast) {
        hp = 15;
        reast = false;
    }
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() > 15.0f) moveDown(10.0f * dt());
    // tested after the entry move, so the frame that crosses 15 moves by both speeds
    if (y() <= 15.0f) {
        moveDown(static_cast<float>(monsterSpeed) * dt());
        bb().paotongzhixian3.bullettrue = true;
    }
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing32::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else if (other.tag == tags::tanup) {
        // a bounce wall destroys it without score or counter
        spawn(baozha);
        remove();
    } else {
        takeShot(other.tag, hp, kStrongHitDamage);
    }
}

}  // namespace tv
