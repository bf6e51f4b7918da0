#include "screens/startgame.h"

#include <array>
#include <string>

#include "engine/game.h"
#include "engine/settings.h"

namespace tv {

namespace {

// Stored stage 0..11 -> scene; 0 is the opening of a new game.
constexpr std::array<int, 12> kStageScenes = {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 17, 19};

constexpr const char* kStoreLink = "market://details?id=" TALVON_SEQUEL_PACKAGE;

}  // namespace

int startgame::sceneForStage(int storedStage) {
    if (storedStage >= 0 && storedStage < static_cast<int>(kStageScenes.size()))
        return kStageScenes[storedStage];
    // 12 is stored after the last stage: resume with the next round of stages, as the clear
    // itself does. Any other number is damage in the stored settings: start a new game rather
    // than leave the player under the fade for good.
    if (storedStage == 12) return 4;
    return kStageScenes[0];
}

void startgame::fadeOut() const {
    if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
}

void startgame::update() {
    log("stage = " + std::to_string(settings().getInt("stage")));
    Timer = static_cast<int>(sceneTime());
    if (static_cast<long long>(Timer) - Timeload < 2) return;
    stage = settings().getInt("stage");
    loadScene(sceneForStage(stage));
}

void startgame::onGui(Gui& gui) {
    const GuiScale s = scale();
    s.begin(gui, customSkin, 35);
    const float w = static_cast<float>(guiWidth);
    if (gui.button(s.rect(320, 440, w, 40), "Continue")) {
        Timeload = Timer;
        const float speed = settings().getFloat("gameSpeed");
        if (speed > 1.0f) bb().config.gameSpeed = speed;
        settings().setInt("stage", settings().getInt("stage"));
        fadeOut();
    }
    if (gui.button(s.rect(320, 380, w, 40), "Press to Start")) {
        settings().setInt("stage", 0);
        Timeload = Timer;
        fadeOut();
    }
    if (gui.button(s.rect(220, 280, 600, 50), "Get Talvon Fighter II (new game)"))
        game().openUrl(kStoreLink);
    s.end(gui);
}

}  // namespace tv
