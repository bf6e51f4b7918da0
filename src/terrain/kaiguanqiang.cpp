/*
 * Lowers the wall at its own speed, latches `peng` below y = 20 and slides it sideways until x
 * reaches 50 either way.
 */
#include "terrain/kaiguanqiang.h"

#include "game/blackboard.h"

namespace tv {

void kaiguanqiang::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() < 20.0f) peng = true;
    if (peng) {
        const float d = static_cast<float>(pengSpeed) * dt();
        if (left) translate(d, 0);
        if (right) translate(-d, 0);
    }
    if (x() <= -50.0f || x() >= 50.0f) remove();
}

// A "shitou" contact turns 40 into -40 while `peng` stays set, so the wall keeps sliding, now
// outward.
void kaiguanqiang::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
    else if (other.tag == "shitou") pengSpeed = -pengSpeed;
}

}  // namespace tv
