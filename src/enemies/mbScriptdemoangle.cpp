#include "enemies/mbScriptdemoangle.h"

#include <cmath>

#include "engine/fmath.h"
#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void mbScriptdemoangle::update() {
    const float step = static_cast<float>(bb().mbScriptdemoangle.bulletSpeed) * dt();
    translate(step * fmath::cos(static_cast<float>(angleR)), 0);
    translate(0, step * fmath::sin(static_cast<float>(angleU)));
    // no sideways bound: it may drift off to the side for as long as the scene lasts
    if (y() <= kRemoveBelowY || y() >= 20.0f) remove();
}

void mbScriptdemoangle::onContact(Entity& other) {
    if (other.tag == tags::player) {
        --bb().config.hp;
        remove();
    }
}

}  // namespace tv
