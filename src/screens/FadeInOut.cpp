#include "screens/FadeInOut.h"

#include <algorithm>

#include "engine/gui.h"

namespace tv {

void FadeInOut::start() {
    // Above full opacity, so the first pass still shows a whole cover after its step.
    alpha = 2;
    fadeIn();
}

void FadeInOut::onGui(Gui& gui) {
    alpha += static_cast<float>(fadeDir) * fadeSpeed * dt();
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    drawCover(gui, alpha);
}

void FadeInOut::drawCover(Gui& gui, float opacity) const {
    gui.color.a = opacity;
    gui.depth = drawDepth;
    gui.drawTexture(
        Rect{0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())},
        fadeOutTexture, ScaleMode::StretchToFill);
}

void FadeInOut::onMessage(std::string_view name) {
    if (name == "fadeOut") fadeOut();
}

}  // namespace tv
