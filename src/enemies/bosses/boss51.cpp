#include "enemies/bosses/boss51.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

namespace {
// The rectangle the aim point runs round, counter-clockwise.
constexpr float kAimX = 23.6f;
constexpr float kAimY = 17.7f;
}  // namespace

void boss51::update() {
    if (reast) {
        hp = 100;
        reast = false;
    }
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (isDead(hp)) remove();
    // keep the aim point on its rectangle, switching edges at the corners
    BbAim& aim = bb().boss51;
    if (aim.mbx > kAimX) {
        bulletpre = 1;
        aim.mbx = kAimX;
    }
    if (aim.mby > kAimY) {
        bulletpre = 2;
        aim.mby = kAimY;
    }
    if (aim.mbx < -kAimX) {
        bulletpre = 3;
        aim.mbx = -kAimX;
    }
    if (aim.mby < -kAimY) {
        bulletpre = 0;
        aim.mby = -kAimY;
    }
    if (y() <= 15.0f && clock() > nextFire) {
        monsterSpeed = 0;
        nextFire = clock() + fireRate;
        fireRate = 0;  // the scene's fireRate is the gap after the first shot; then one per frame
        spawn(bullet);
        switch (bulletpre) {
            case 0:
                aim.mbx += static_cast<float>(excursion);
                break;
            case 1:
                aim.mby += 5.0f;
                break;
            case 2:
                aim.mbx -= 3.0f;
                break;
            case 3:
                aim.mby -= 4.0f;
                break;
            default:
                break;
        }
    }
    if (bulletpre == 3) ++excursion;
    if (excursion > 15) excursion = 1;
    if (y() <= kRemoveBelowY) remove();
}

void boss51::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else takeShot(other.tag, hp, 0);  // strong shots do not hurt it
}

}  // namespace tv
