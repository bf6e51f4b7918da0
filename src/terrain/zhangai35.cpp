#include "terrain/zhangai35.h"

#include "game/blackboard.h"

namespace tv {

void zhangai35::update() {
    const float s = static_cast<float>(screen);
    if (y() > s) moveDown(10.0f * dt());
    // re-read: in the frame it crosses `screen` it takes both steps
    if (y() <= s) moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= static_cast<float>(dis)) remove();
}

void zhangai35::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
}

}  // namespace tv
