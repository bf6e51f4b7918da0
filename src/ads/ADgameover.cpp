#include "ads/ADgameover.h"

#include "engine/game.h"

namespace tv {

namespace {
constexpr const char* kPlacement = "rewardedVideo";
}

void ADgameover::HandleShowResult(AdResult) {}

void ADgameover::onGui(Gui& gui) {
    const GuiScale s = scale();
    s.begin(gui, customSkin, 30);
    // Plain pixels, centred; only the font size follows the factors.
    const int w = gui.screenWidth(), h = gui.screenHeight();
    const float x = static_cast<float>(w / 2 - guiWidth / 2);
    gui.button(Rect{x, static_cast<float>(h / 2 - 30), static_cast<float>(guiWidth), 40},
               "Continue");
    if (gui.button(Rect{x, static_cast<float>(h / 2 + 30), static_cast<float>(guiWidth), 40},
                   "Super Mode Continue(AD)")) {
        AdService* ads = game().services().ads;
        if (ads && ads->isReady(kPlacement)) ads->show(kPlacement, &ADgameover::HandleShowResult);
    }
    s.end(gui);
}

}  // namespace tv
