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
    // Centred, in whole pixels; the sizes are those of a 960-pixel-wide screen and grow with the
    // width as the font does, so the labels fit on every screen.
    const int w = gui.screenWidth(), h = gui.screenHeight();
    const float k = static_cast<float>(w) / 960.0f;
    const float bw = static_cast<float>(guiWidth) * k, bh = 40 * k;
    const float x = static_cast<float>(w / 2 - static_cast<int>(bw) / 2);
    gui.button(Rect{x, static_cast<float>(h / 2) - 30 * k, bw, bh}, "Continue");
    if (gui.button(Rect{x, static_cast<float>(h / 2) + 30 * k, bw, bh},
                   "Super Mode Continue(AD)")) {
        AdService* ads = game().services().ads;
        if (ads && ads->isReady(kPlacement)) ads->show(kPlacement, &ADgameover::HandleShowResult);
    }
    s.end(gui);
}

}  // namespace tv
