/*
 * Offers three ways out of a lost stage. Both continues are coroutines that fade, wait a second,
 * reset the run's state and load the scene in config.ctnu; the exit resets at once and loads scene
 * 0. A finished video takes the same route as the super button.
 */
#include "screens/gameover.h"

#include "engine/game.h"
#include "engine/settings.h"
#include "game/rules.h"

namespace tv {

void gameover::fadeOut() const {
    if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
}

void gameover::update() {
    // A rewarded video watched to its end starts the super continue, as the button would.
    if (bb().UADS.ADID == 1) {
        // Cleared at once, or the next frame would start another continue and raise qmode again.
        bb().UADS.ADID = 0;
        bb().config.qmode += 1;
        startRoutine(superctn());
    }
}

void gameover::onGui(Gui& gui) {
    const GuiScale s = scale();
    s.begin(gui, customSkin, 30);
    const float w = static_cast<float>(guiWidth);
    if (gui.button(s.rect(250, 240, w, 40), "Continue")) startRoutine(ctn());
    if (bb().UADS.OPAD && gui.button(s.rect(250, 340, w, 40), "Super Mode Continue")) {
        bb().config.qmode += 1;
        startRoutine(superctn());
    }
    if (gui.button(s.rect(250, 440, w, 40), "EXIT")) exitGame();
    s.end(gui);
}

Routine gameover::ctn() {
    fadeOut();
    co_await wait(1.0f);
    // The reset waits until after the fade, so the score stays readable on this screen for that
    // second.
    Blackboard& b = bb();
    stagereset(b);
    b.zacenter.num = 0;
    b.boss32center.num = 0;
    b.config.playerScore = 0;
    b.config.playerNum = 3;
    turretSwitchOff(b);
    loadScene(b.config.ctnu);
}

Routine gameover::superctn() {
    fadeOut();
    co_await wait(1.0f);
    Blackboard& b = bb();
    stagereset(b);
    b.config.playerApp = false;
    // This count also picks the caption: 1 shows tipsvalue, 2 tipsvalue30, more tipsvalue999.
    b.config.superctn += 1;
    b.zacenter.num = 0;
    b.boss32center.num = 0;
    b.config.playerScore = 0;
    // the reloaded stage sets the lives from superctn
    turretSwitchOff(b);
    loadScene(b.config.ctnu);
}

void gameover::exitGame() {
    Blackboard& b = bb();
    stagereset(b);
    b.zacenter.num = 0;
    b.boss32center.num = 0;
    b.config.playerScore = 0;
    b.config.playerNum = 3;
    turretSwitchOff(b);
    // Set in the running config and in the settings, so the two agree.
    b.config.gameSpeed = 1;
    settings().setFloat("gameSpeed", 1);
    loadScene(0);
}

}  // namespace tv
