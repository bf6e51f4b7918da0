#include "player/playernone.h"

#include "game/blackboard.h"
#include "player/fighter.h"

namespace tv {

void playernone::update() {
    remove();  // deferred: the rest of this, its only frame, still runs
    BbConfig& c = bb().config;
    axisSteer(entity(), input(), c.playerSpeed, dt());
    keepInFighterArea(entity());
    if (c.hp < 0 && !c.supermode) {
        remove();
        spawn(baozha);
        c.playerApp = true;
    }
}

}  // namespace tv
