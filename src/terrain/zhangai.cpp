#include "terrain/zhangai.h"

#include "game/blackboard.h"

namespace tv {

void zhangai::update() {
    // never removes itself: with the scroll stopped it simply stands where it is
    moveDown(static_cast<float>(bb().zhangai.monsterSpeed) * dt());
}

void zhangai::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
}

}  // namespace tv
