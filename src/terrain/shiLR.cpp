#include "terrain/shiLR.h"

#include "game/blackboard.h"
#include "terrain/rock.h"

namespace tv {

void shiLR::update() {
    // the top bound stays 21 whatever `move` is, so a rock that starts flying at 21 or higher
    // leaves in that same frame
    if (rockFlight(entity(), dt(), monsterSpeed_x, monsterSpeed_y, move, 21.0f, scr)) remove();
}

void shiLR::onContact(Entity& other) {
    if (other.tag == "player") {
        bb().config.hp -= 1;
        return;
    }
    if (rockContact(other.tag, monsterSpeed_x, monsterSpeed_y)) {
        spawn(baozha, position(), rotation());
        remove();
    }
}

}  // namespace tv
