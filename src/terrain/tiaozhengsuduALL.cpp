/*
 * From y = 22 down, writes 3 to four shared speeds each frame; it neither moves nor removes
 * itself.
 */
#include "terrain/tiaozhengsuduALL.h"

#include "game/blackboard.h"

namespace tv {

void tiaozhengsuduALL::update() {
    if (y() > 22.0f) return;
    bb().zhangai.monsterSpeed = 3;
    bb().paolp.monsterSpeed = 3;
    bb().piaoL.monsterSpeed = 3;
    bb().piaoR.monsterSpeed = 3;
}

}  // namespace tv
