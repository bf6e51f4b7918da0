#include "terrain/bankScript.h"

namespace tv {

void bankScript::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    // the heights are tuned as doubles, so the comparison is made in double
    if (static_cast<double>(y()) <= end) {
        const Vec3 p = position();
        entity().setPosition({p.x, static_cast<float>(start), p.z});
    }
}

}  // namespace tv
