/*
 * Runs the rock through rockFlight, removing it when that reports it out of bounds, and costs the
 * player one hit point per contact.
 */
#include "terrain/dashixia.h"

#include "game/blackboard.h"
#include "terrain/rock.h"

namespace tv {

void dashixia::update() {
    if (rockFlight(entity(), dt(), monsterSpeed_x, monsterSpeed_y, 28.0f, 30.0f, scr)) remove();
}

void dashixia::onContact(Entity& other) {
    if (other.tag == "player") bb().config.hp -= 1;
}

}  // namespace tv
