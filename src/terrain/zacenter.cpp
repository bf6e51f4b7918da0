#include "terrain/zacenter.h"

#include "game/blackboard.h"

namespace tv {

void zacenter::update() {
    if (y() > 0) moveDown(10.0f * dt());
    // each passing end marker advances the phase: spin, hold, spin, hold and lift
    switch (bb().zacenter.num) {
        case 1:
        case 3:
            entity().rotateZ(30.0f * dt());
            break;
        case 4:
            moveDown(-5.0f * dt());
            break;
        default:
            break;
    }
}

}  // namespace tv
