/*
 * Sinks all the way, and is removed when shot down or past the lower bound; `reast` gives it 15
 * hit points once.
 */
#include "enemies/bosses/jingyingbing3.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void jingyingbing3::update() {
    if (reast) {
        hp = 15;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() <= 15.0f) {
        // Set after the move, so the frame that crosses 15 still uses the entry speed.
        monsterSpeed = 4;
        bb().paotongzhixian3.bullettrue = true;
    }
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing3::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
