#include "player/playerScript.h"

#include <string>

#include "engine/game.h"
#include "engine/scene.h"
#include "game/blackboard.h"
#include "player/fighter.h"

namespace tv {

void playerScript::talvonsystem() {
    const int form = bb().config.talvon;
    if (form == 1) becomeWingman(player_talvon1, "player_talvon1");
    if (form == 2) becomeWingman(player_talvon2, "player_talvon2");
}

void playerScript::becomeWingman(Template form, const char* field) {
    // Scene-data errors keep the standard form flying: with no template it would vanish, and a
    // standard form as template would replace itself inside its own creation without end.
    const Entity* t = resolve(form);
    if (!t || t->get<playerScript>()) {
        log(entity().scene().file() + ": " + entity().name + ": playerScript." + field +
            (t ? " is a standard fighter; a wingman form (playerScript_two) is expected"
               : " is not set"));
        return;
    }
    remove();
    spawn(form);
}

void playerScript::update() {
    BbConfig& c = bb().config;
    BbPlayerScript& me = bb().playerScript;
    startRoutine(superm());
    me.x = x();
    me.y = y();
    axisSteer(entity(), input(), c.playerSpeed, dt());
    if (me.cancontrol) dragSteer(entity(), input(), speed);
    keepInFighterArea(entity());
    me.Timer = clockSeconds();
    if (c.hp < 0 && c.supermode) c.hp = 0;
    if (c.hp < 0 && !c.supermode) {
        c.dead += 1;
        remove();
        spawn(baozha);
        c.playerApp = true;  // the game-state rules respawn or end the run from here
    }
}

Routine playerScript::superm() {
    BbConfig& c = bb().config;
    if (!c.supermode) whiten(material());
    co_await wait(kSuperModeSeconds);
    if (c.supermode) spawn(playernone);
    c.hp = 0;
    c.supermode = false;
    whiten(material());
}

}  // namespace tv
