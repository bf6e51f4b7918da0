/*
 * Writes both scroll speeds to 0 again every frame once y is at most 18.
 */
#include "enemies/bosses/boss2cofig.h"

#include "enemies/bosses/boss_common.h"

namespace tv {

void boss2cofig::update() {
    if (y() <= 18.0f) {
        stopBackground(*this, target, warned_);
        bb().zhangai.monsterSpeed = 0;
    }
}

}  // namespace tv
