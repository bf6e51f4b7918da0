#include "enemies/sifangguaipao.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void sifangguaipao::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    // its repeat interval is its own starting rate, so every gap is the same
    if (y() <= 17.7f && fireDue(clock(), nextFire, fireRate, fireRate)) spawn(bullet);
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
    if (y() <= kRemoveBelowY) remove();
}

void sifangguaipao::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
