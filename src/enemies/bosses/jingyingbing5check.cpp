#include "enemies/bosses/jingyingbing5check.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void jingyingbing5check::update() {
    moveDown(10.0f * dt());
    // the bands overlap: below -5 both fades run in the same frame
    if (y() <= 15.0f) disappear(target);
    if (y() <= -5.0f) appear(target2);
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing5check::disappear(EntityRef t) { fadeAlpha(resolve(t), -0.1f, clock()); }

void jingyingbing5check::appear(EntityRef t) { fadeAlpha(resolve(t), 0.1f, clock()); }

}  // namespace tv
