/*
 * Draws up to two buttons, each only if the shell has the card it opens.
 */
#include "screens/titleExtras.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"

namespace tv {

void titleExtras::onGui(Gui& gui) {
    // on the title's stretched canvas, either side of the start buttons
    const float sx = static_cast<float>(gui.screenWidth()) / 960.0f;
    const float sy = static_cast<float>(gui.screenHeight()) / 540.0f;
    // A copy, so the rescaled font size stays out of customSkin.
    GuiSkin s = customSkin;
    s.button.fontSize = std::max(1, static_cast<int>(std::lround(28 * std::min(sx, sy))));
    gui.skin = &s;
    Shell& shell = game().shell;
    if (shell.has("options") && gui.button(Rect{40 * sx, 440 * sy, 240 * sx, 40 * sy}, "Options"))
        shell.open("options");
    if (shell.has("bestRuns") &&
        gui.button(Rect{680 * sx, 440 * sy, 240 * sx, 40 * sy}, "Best Runs"))
        shell.open("bestRuns");
    // The skin pointer refers to the local s, so it is cleared before s goes away.
    gui.skin = nullptr;
}

}  // namespace tv
