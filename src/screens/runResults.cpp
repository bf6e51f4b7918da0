#include "screens/runResults.h"

#include <algorithm>
#include <cmath>

#include "engine/best_runs.h"
#include "engine/fmath.h"
#include "engine/game.h"
#include "screens/cards/cards.h"

namespace tv {

void runResults::start() {
    // the score is still the run's here: every way out of this screen sets it to 0
    score_ = bb().config.playerScore;
    scene_ = bb().config.ctnu;
    const std::vector<BestRun> before = BestRuns::read(settings());
    const int bestRun = before.empty() ? 0 : before.front().score;
    best_ = std::max({settings().getInt("HighS"), bb().config.HighS, score_});
    // the best score passed during this run, and no run of the table reached it
    newBest_ = score_ > 0 && score_ >= best_ && score_ > bestRun;
    place_ = BestRuns::record(settings(), {score_, scene_, game().services().today});
    if (place_ > 0) game().flushSettings();
    if (newBest_ && entity().hasAudio) entity().audio.playOneShot(newBestSound);
}

void runResults::onGui(Gui& gui) {
    // the reference canvas stretched as the rules' screens are, fonts kept inside the height
    const float sx = static_cast<float>(gui.screenWidth()) / 960.0f;
    const float sy = static_cast<float>(gui.screenHeight()) / 540.0f;
    const float k = std::min(sx, sy);
    auto rect = [&](float x, float y, float w, float h) {
        return Rect{x * sx, y * sy, w * sx, h * sy};
    };
    GuiSkin s = customSkin;
    s.label.fontSize = std::max(1, static_cast<int>(std::lround(26 * k)));
    gui.skin = &s;
    gui.label(rect(60, 150, 280, 40), "Score " + std::to_string(score_));
    gui.label(rect(340, 150, 280, 40), "Best " + std::to_string(best_));
    gui.label(rect(620, 150, 280, 40), stageReached(scene_));
    if (newBest_) {
        // a banner that pulses in real time, whatever the game speed left behind
        const float t = static_cast<float>(game().clock.realTime());
        GuiSkin banner = s;
        banner.label.fontSize = std::max(1, static_cast<int>(std::lround(32 * k)));
        banner.label.textColor = {1, 0.85f, 0.3f, 1};
        gui.skin = &banner;
        gui.color = {1, 1, 1, 0.75f + 0.25f * fmath::sin(t * 6.0f)};
        gui.label(rect(280, 192, 400, 42), "NEW BEST SCORE!");
        gui.color = {1, 1, 1, 1};
    } else if (place_ > 0) {
        gui.label(rect(280, 192, 400, 42), "Best run no. " + std::to_string(place_));
    }
    gui.skin = nullptr;
}

}  // namespace tv
