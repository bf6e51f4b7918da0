/*
 * Drives a gunner that descends, halts at its first shot and fires a stream while the aim point on
 * the blackboard circuits the border. The aim point is shared by the class, while the edge and
 * step size belong to each instance.
 */
#include "enemies/moster14Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void moster14Script::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) {
        spawn(baozha);
        ++bb().stageconfig.boss5;
        remove();
    }
    // keep the aim point on the border, turning the corner when it overshoots an edge
    BbAim& aim = bb().moster14Script;
    // Steps overshoot before these tests pull them back: climbing by 5 from -17.7 reaches 17.3,
    // then 22.3, and the next update clamps that to 17.7.
    if (aim.mbx > 23.6f) {
        bulletpre = 1;
        aim.mbx = 23.6f;
    }
    if (aim.mby > 17.7f) {
        bulletpre = 2;
        aim.mby = 17.7f;
    }
    if (aim.mbx < -23.6f) {
        bulletpre = 3;
        aim.mbx = -23.6f;
    }
    if (aim.mby < -17.7f) {
        bulletpre = 0;
        aim.mby = -17.7f;
    }
    if (y() <= 15.0f && clock() > nextFire) {
        monsterSpeed = 0;  // stops for good once it opens fire
        // The old rate is used before it is replaced, so the scene data's value spaces only the
        // first two shots.
        nextFire = clock() + fireRate;
        fireRate = 0.02f;
        spawn(bullet);
        switch (bulletpre) {
            case 0:
                aim.mbx += static_cast<float>(excursion);
                break;
            case 1:
                aim.mby += 5;
                break;
            case 2:
                aim.mbx -= 3;
                break;
            case 3:
                aim.mby -= 4;
                break;
            default:
                break;
        }
    }
    // Counts frames on the left edge, not shots, so the next bottom-edge step lands anywhere from
    // 1 to 15.
    if (bulletpre == 3) ++excursion;
    if (excursion > 15) excursion = 1;
    if (y() <= kRemoveBelowY) remove();
}

void moster14Script::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, kStrongHitDamage);
}

}  // namespace tv
