/*
 * Takes one hit point for each contact with a "player" entity.
 */
#include "terrain/kuaiqiangfu.h"

#include "game/blackboard.h"

namespace tv {

void kuaiqiangfu::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
}

}  // namespace tv
