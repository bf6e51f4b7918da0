/*
 * Sets a shared blackboard flag from height 17 down; contact costs the player health.
 */
#include "enemies/bosses/BOSS4PAO.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void BOSS4PAO::update() {
    if (y() <= 17.0f) bb().paotongzhixian.bullettrue = true;
}

void BOSS4PAO::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
