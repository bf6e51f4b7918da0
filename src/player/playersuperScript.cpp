#include "player/playersuperScript.h"

#include "game/blackboard.h"
#include "player/fighter.h"

namespace tv {

void playersuperScript::update() {
    BbConfig& c = bb().config;
    axisSteer(entity(), input(), c.playerSpeed, dt());
    keepInFighterArea(entity());

    // shared by every form, and never set back to the starting 30
    if (input().keyDown("z")) c.playerSpeed = 10;
    if (input().keyUp("z")) c.playerSpeed = 20;

    if (input().key("j") && clock() > nextFire) {
        nextFire =
            clock() + fireRate;  // before the rate changes, so the first gap is the starting one
        if (bulletcheck == 0) {
            fireRate = kRepeat;
            spawn(bullet);
        }
        if (bulletcheck == 1) {
            fireRate = kRepeat;
            spawn(bomb);
        }
    }

    if (c.Timeload - bb().playerScript.Timer >= kReturnSeconds) {
        spawn(player);
        c.hp = 0;
        remove();
    }
}

}  // namespace tv
