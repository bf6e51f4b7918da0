/*
 * Sinks at 10 to y = 20, writes 35 to the shared `paolp35.outSpeed` and removes itself.
 */
#include "terrain/jiasu2.h"

#include "game/blackboard.h"

namespace tv {

void jiasu2::update() {
    moveDown(10.0f * dt());
    if (y() <= 20.0f) {
        bb().paolp35.outSpeed = 35;
        remove();
    }
}

}  // namespace tv
