#include "enemies/monster2Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void monster2Script::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 0.0f) monsterSpeed = 0;  // hovers here until a shot takes it
    if (y() <= kRemoveBelowY) remove();
}

void monster2Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
