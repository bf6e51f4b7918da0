/*
 * Runs on the scene's clock: fadeOut is sent on each update from 2 seconds on, not once, and the
 * move to scene 2 follows at 4.
 */
#include "screens/stage.h"

#include "engine/game.h"
#include "engine/gui.h"

namespace tv {

void stage::update() {
    const float t = sceneTime();
    bb().playerScript.Timer = bb().config.Timeload;
    game().audio.setListenerVolume(1);
    if (t >= 2.0f)
        if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
    if (t >= 4.0f) {
        // Both hp values are cleared in shared state before scene 2 is requested.
        bb().config.hp = 0;
        bb().moster5Script.hp = 0;
        loadScene(2);
    }
}

void stage::onGui(Gui& gui) {
    gui.label(Rect{static_cast<float>(gui.screenWidth() / 2),
                   static_cast<float>(gui.screenHeight() / 2), 200, 50},
              "Test Demo ");
}

}  // namespace tv
