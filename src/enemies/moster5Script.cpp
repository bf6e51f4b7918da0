#include "enemies/moster5Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void moster5Script::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 16.0f) {
        monsterSpeed = 0;
        Vec3 p = position();
        p.y = 16.0f;
        entity().setPosition(p);
    }
    // one pool for the whole class: when it runs out every one of them goes at once
    if (isDead(bb().moster5Script.hp)) {
        spawn(bullet);
        remove();
    }
}

}  // namespace tv
