#include "player/playerScript_two.h"

#include "game/blackboard.h"
#include "player/fighter.h"

namespace tv {

void playerScript_two::update() {
    BbConfig& c = bb().config;
    BbPlayerScript& me = bb().playerScript_two;
    startRoutine(superm());
    me.x = x();
    me.y = y();
    axisSteer(entity(), input(), c.playerSpeed, dt());
    if (me.cancontrol) dragSteer(entity(), input(), speed);
    keepInFighterArea(entity());
    me.Timer = clockSeconds();
    if (c.hp < 0 && c.supermode) c.hp = 0;
    if (c.hp < 0 && !c.supermode) {
        // the wingman is lost; the standard form takes over in place, protected again, and
        // forgives the still negative hit counter in its first frame
        c.talvon = 0;
        c.supermode = true;
        remove();
        spawn(player_putong);
    }
}

Routine playerScript_two::superm() {
    BbConfig& c = bb().config;
    if (!c.supermode) whiten(material());
    co_await wait(kSuperModeSeconds);
    if (c.supermode) spawn(playernone);
    c.hp = 0;
    c.supermode = false;
    whiten(material());
}

}  // namespace tv
