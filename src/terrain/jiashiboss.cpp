#include "terrain/jiashiboss.h"

#include "game/blackboard.h"

namespace tv {

void jiashiboss::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() < 10.0f) peng = true;
    if (peng) {
        const float d = static_cast<float>(pengSpeed) * dt();
        if (left) translate(d, 0);
        if (right) translate(-d, 0);
    }
    // it never leaves: it parks where it has passed below -20
    if (y() < -20.0f) monsterSpeed = 0;
}

void jiashiboss::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
    else if (other.tag == "shitou") pengSpeed = 0;
}

}  // namespace tv
