/*
 * Each GUI pass reads the blackboard afresh and draws between GuiScale's begin and end, so a new
 * screen size reaches these labels one pass later.
 */
#include "screens/Score.h"

#include <string>

#include "game/blackboard.h"

namespace tv {

void Score::onGui(Gui& gui) {
    const GuiScale s = scale();
    s.begin(gui, customSkin, 30);
    const BbConfig& c = bb().config;
    gui.label(s.rect(120, 25, 400, 60), "Score: " + std::to_string(c.playerScore));
    gui.label(s.rect(700, 25, 400, 60), "Player: " + std::to_string(c.playerNum));
    gui.label(s.rect(400, 25, 400, 60), "HI: " + std::to_string(c.HighS));
    s.end(gui);
}

}  // namespace tv
