#include "enemies/staffcube.h"

#include "game/common.h"

namespace tv {

void staffcube::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        material().color.g = 0;
        material().color.b = 0;
    }
    if (y() <= kRemoveBelowY) remove();
}

// It never hurts the fighter: only the fighter's shots count.
void staffcube::onContact(Entity& other) { takeShot(other.tag, hp, kStrongHitDamage); }

}  // namespace tv
