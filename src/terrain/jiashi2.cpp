/*
 * Each frame lowers the wall, latches `peng` once a fighter form comes near, then slides it
 * sideways until a "shitou" contact zeroes `pengSpeed`.
 */
#include "terrain/jiashi2.h"

#include "game/blackboard.h"

namespace tv {

void jiashi2::update() {
    const float s = static_cast<float>(bb().jiashi2.monsterSpeed) * dt();
    // The height is read again for the second test, so the frame that crosses 25 takes both the
    // fixed step and the shared-speed step.
    if (y() > 25.0f) moveDown(10.0f * dt());
    if (y() <= 25.0f) moveDown(s);
    // a fighter form that never flew publishes height 0, which still counts
    if (y() < bb().playerScript.y + 10.0f || y() < bb().playerScript_two.y + 10.0f) peng = true;
    if (peng) {
        const float d = static_cast<float>(pengSpeed) * dt();
        if (left) translate(d, 0);
        if (right) translate(-d, 0);
    }
    if (y() < -30.0f || x() < -100.0f || x() > 100.0f) remove();
}

void jiashi2::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
    else if (other.tag == "shitou") pengSpeed = 0;
}

}  // namespace tv
