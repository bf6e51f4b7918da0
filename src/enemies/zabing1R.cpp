#include "enemies/zabing1R.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void zabing1R::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    monWay();
    if (y() <= kRemoveBelowY || x() >= 30.0f) remove();
}

void zabing1R::monWay() {
    if (y() <= 19.5f) monsterSpeed = 15;
    if (y() <= 15.0f) entity().rotateZ(60.0f * dt());
    // below 1 the opposite turn cancels the curve: it flies on along its heading
    if (y() <= 1.0f) entity().rotateZ(-60.0f * dt());
}

void zabing1R::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
