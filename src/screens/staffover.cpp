/*
 * Adds one to the shared boss54 on updates where y() is zero or less.
 */
#include "screens/staffover.h"

#include "game/blackboard.h"

namespace tv {

void staffover::update() {
    if (y() <= 0.0f) bb().stageconfig.boss54 += 1;
}

}  // namespace tv
