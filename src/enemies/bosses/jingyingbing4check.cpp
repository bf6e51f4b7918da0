#include "enemies/bosses/jingyingbing4check.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void jingyingbing4check::update() {
    moveDown(10.0f * dt());
    // the bands overlap: below -5 both fades run in the same frame
    if (y() <= 15.0f) disappear(target);
    if (y() <= -5.0f) {
        appear(target2);
        bb().paolp35.outSpeed = 35;
    }
    if (y() <= kRemoveBelowY) remove();
}

void jingyingbing4check::disappear(EntityRef t) { fadeAlpha(resolve(t), -0.1f, clock()); }

void jingyingbing4check::appear(EntityRef t) { fadeAlpha(resolve(t), 0.1f, clock()); }

}  // namespace tv
