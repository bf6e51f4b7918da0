#include "terrain/zhangai0.h"

#include "game/blackboard.h"

namespace tv {

void zhangai0::update() {
    // above `screen` it holds still (unless something it hangs from moves it)
    if (y() <= static_cast<float>(screen)) moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= static_cast<float>(dis)) remove();
}

void zhangai0::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
}

}  // namespace tv
