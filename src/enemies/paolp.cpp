#include "enemies/paolp.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {
namespace {

// Both emplacements: ramming costs the fighter a hit point, ordinary shots cost the emplacement
// one; strong shots do nothing to it.
void emplacementContact(Blackboard& bb, const Entity& other, int& hp) {
    if (other.tag == tags::player) --bb.config.hp;
    else if (other.tag == tags::bullet) hp -= kHitDamage;
}

}  // namespace

void paolp::update() {
    moveDown(static_cast<float>(bb().paolp.monsterSpeed) * dt());
    if (y() <= 17.7f && clock() > nextFire) {
        nextFire = clock() + static_cast<float>(fireRate);
        spawn(bullet);
    }
    if (y() <= kRemoveBelowY) remove();
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
}

void paolp::onContact(Entity& other) { emplacementContact(bb(), other, hp); }

void paolp35::update() {
    const float sc = static_cast<float>(screen);
    if (y() > sc) moveDown(static_cast<float>(bb().paolp35.outSpeed) * dt());
    // tested again after that move, so the frame that crosses `screen` takes both speeds
    if (y() <= sc) moveDown(static_cast<float>(bb().paolp35.monsterSpeed) * dt());
    if (y() <= static_cast<float>(dis)) remove();
    if (isDead(hp)) {
        spawn(baozha);
        remove();
    }
}

void paolp35::onContact(Entity& other) { emplacementContact(bb(), other, hp); }

}  // namespace tv
