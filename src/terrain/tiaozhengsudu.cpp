/*
 * Sinks at its own speed and, from y = 19 down to -5, rewrites two shared speeds and the linked
 * cloud's to 3 each frame.
 */
#include "terrain/tiaozhengsudu.h"

#include "game/blackboard.h"
#include "terrain/link.h"
#include "terrain/yunkezuan.h"

namespace tv {

void tiaozhengsudu::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 19.0f) {
        bb().zhangai.monsterSpeed = 3;
        bb().paolp.monsterSpeed = 3;
        if (auto* cloud =
                linkedBehaviour<yunkezuan>(*this, resolve(target), "target", "yunkezuan", warned_))
            cloud->monsterSpeed = 3;
    }
    // Removal restores nothing, so the 3s stand until something else writes those speeds.
    if (y() <= -5.0f) remove();
}

}  // namespace tv
