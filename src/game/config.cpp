#include "game/config.h"

#include "engine/game.h"
#include "engine/settings.h"
#include "game/blackboard.h"
#include "game/rules.h"

namespace tv {

void config::awake() {
    BbConfig& c = bb().config;
    c.ctnu = ctnum;
    // A super continue reloads the stage with ever more spare fighters; otherwise the lives carry
    // over from the previous stage.
    if (c.superctn == 1) c.playerNum = 10;
    if (c.superctn == 2) c.playerNum = 30;
    if (c.superctn > 2) c.playerNum = 999;
}

void config::start() {
    BbConfig& c = bb().config;
    c.HighS = settings().hasKey("HighS") ? settings().getInt("HighS") : 0;
    game().clock.timeScale = c.gameSpeed;
}

void config::update() {
    BbConfig& c = bb().config;
    if (c.HighS < c.playerScore) {
        c.HighS = c.playerScore;
        settings().setInt("HighS",
                          c.playerScore);  // in memory now; the engine writes it out in batches
    }
    c.Timeload = clockSeconds();

    // Whole seconds since the standard fighter last ran; it stops counting when it is destroyed.
    const int since = c.Timeload - bb().playerScript.Timer;
    if (since < 2 || !c.playerApp) return;

    if (c.playerNum >= 1) {
        c.hp = 0;
        c.playerNum -= 1;
        c.supermode = true;
        spawn(player, kRespawnPoint, Quat::identity());
        c.playerApp = false;
    }
    if (c.playerNum == 0 && c.playerApp) {
        if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
    }
    if (since >= 4 && c.playerNum == 0 && c.playerApp && c.superctn == 0) {
        c.playerApp = false;
        loadScene(16);  // the game-over screen
    }
    if (since >= 4 && c.playerNum == 0 && c.playerApp && c.superctn >= 1) {
        stagereset(bb());
        c.playerApp = false;
        c.superctn += 1;
        bb().zacenter.num = 0;
        bb().boss32center.num = 0;
        c.playerScore = 0;
        turretSwitchOff(bb());
        loadScene(c.ctnu);  // the reloaded stage's config sets the lives at its creation
    }
}

}  // namespace tv
