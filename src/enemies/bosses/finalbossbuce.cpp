#include "enemies/bosses/finalbossbuce.h"

#include "game/blackboard.h"

namespace tv {

void finalbossbuce::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 20.0f) {
        bb().bossfpaotong.bullettrue = true;
        startRoutine(xianlu());
    } else if (monsterSpeed < 0) {
        // The climb back always ends one step above 20, where no new instance resets the
        // speed; without this the companion would rise out of the top for good instead of
        // sinking into its next cycle.
        monsterSpeed = 3;
    }
}

Routine finalbossbuce::xianlu() {
    monsterSpeed = 3;
    if (y() <= -10.0f) {
        co_await wait(10.0f);
        monsterSpeed = -monsterSpeed;
    }
    co_await wait(43.0f);
    bb().bossfpaotonggenzong.bullettrue = true;
}

}  // namespace tv
