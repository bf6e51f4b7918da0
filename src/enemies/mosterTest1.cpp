#include "enemies/mosterTest1.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void mosterTest1::update() {
    if (reast) {
        hp = 200;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) remove();
    BbAim& aim = bb().mosterTest1;
    // turn round once past the edge (the point is not pulled back)
    if (aim.mbx > 25.0f) bulletpre = 1;
    if (aim.mbx < -25.0f) bulletpre = 0;
    if (y() <= 15.0f && clock() > nextFire) {
        monsterSpeed = 0;
        nextFire = clock() + fireRate;
        fireRate = 0.01f;
        aim.mby = -17.0f;
        spawn(bullet);
        if (bulletpre == 0) aim.mbx += 8;
        else if (bulletpre == 1) aim.mbx -= 3;
    }
    if (y() <= kRemoveBelowY) remove();
}

void mosterTest1::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, 0);  // strong shots do it no harm
}

}  // namespace tv
