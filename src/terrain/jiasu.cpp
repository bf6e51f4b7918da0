/*
 * Sinks to y = 20, writes `bspeed` to the shared wall speed and two less to the linked strip (12
 * gives 12 and 10), then removes itself.
 */
#include "terrain/jiasu.h"

#include "game/blackboard.h"
#include "terrain/bankScript.h"
#include "terrain/link.h"

namespace tv {

void jiasu::update() {
    moveDown(10.0f * dt());
    if (y() <= 20.0f) {
        bb().jiashi2.monsterSpeed = bspeed;
        if (auto* bank = linkedBehaviour<bankScript>(*this, resolve(target), "target", "bankScript",
                                                     warned_))
            bank->monsterSpeed = bspeed - 2;
        remove();
    }
}

}  // namespace tv
