#include "terrain/yunkezuan.h"

#include "game/common.h"

namespace tv {

void yunkezuan::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= kRemoveBelowY) remove();
    if (material().color.a < 0) remove();
    if (coll) disappear();
}

void yunkezuan::onContact(Entity& other) {
    if (other.tag == "player") coll = true;
}

void yunkezuan::disappear() {
    monsterSpeed = -15;
    // the fade is a fixed step per frame, not per second
    if (clock() > 0) material().color.a -= 0.1f;
}

}  // namespace tv
