#include "enemies/bosses/boss32center.h"

#include "game/blackboard.h"

namespace tv {

namespace {
// Degrees per second for each phase; any other phase stands still.
float turnRate(int phase) {
    switch (phase) {
        case 1:
            return 30.0f;
        case 2:
            return -30.0f;
        case 3:
            return 45.0f;
        default:
            return 0.0f;
    }
}
}  // namespace

void boss32center::update() {
    if (y() > 0.0f) moveDown(10.0f * dt());
    entity().rotateZ(dt() * turnRate(bb().boss32center.num));
}

}  // namespace tv
