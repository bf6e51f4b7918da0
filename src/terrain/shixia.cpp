/*
 * Flies a rock through rockFlight and lets rockContact either bounce it or have it replaced by
 * `baozha`.
 */
#include "terrain/shixia.h"

#include "game/blackboard.h"
#include "terrain/rock.h"

namespace tv {

void shixia::update() {
    if (rockFlight(entity(), dt(), monsterSpeed_x, monsterSpeed_y, 20.0f, 21.0f, scr)) remove();
}

void shixia::onContact(Entity& other) {
    if (other.tag == "player") {
        bb().config.hp -= 1;
        return;
    }
    // A bounce edits the speed fields in place: a "tanup" contact at vertical speed 10 leaves
    // -9.9, so the rock climbs.
    if (rockContact(other.tag, monsterSpeed_x, monsterSpeed_y)) {
        spawn(baozha, position(), rotation());
        remove();
    }
}

}  // namespace tv
