#include "enemies/bosses/jingyingbing5.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void jingyingbing5::update() {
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
        startRoutine(waits());
    }
    if (y() <= kRemoveBelowY) remove();
}

Routine jingyingbing5::waits() {
    bb().paotongzhixian5.bullettrue = true;
    co_await wait(0.2f);
    bb().paotongzhixian6.bullettrue = true;
}

void jingyingbing5::onContact(Entity& other) {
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
