#include "platform/headless/attract.h"

namespace tv {

bool AttractMode::update(const Game& real, double realSeconds, bool input) {
    if (game_) {
        played_ += realSeconds;
        const int scene = game_->scene().buildNumber();
        // the stage's second half is still the stage; a game over or an error is not
        const bool onStage = scene == o_.stageScene || scene == o_.stageScene + 2;
        if (input || played_ >= o_.playSeconds || !onStage || !game_->sceneError().empty()) {
            game_.reset();
            pilot_.reset();
            idle_ = 0;
        }
        return active();
    }
    if (input || real.scene().buildNumber() != o_.titleScene || !real.sceneError().empty()) {
        idle_ = 0;
        return false;
    }
    idle_ += realSeconds;
    if (idle_ >= o_.idleSeconds) start(real);
    return active();
}

AttractMode::AttractMode(AttractOptions options) : o_(options) {
    skin_.label.fontSize = 24;
    skin_.label.textColor = Color{1, 0.92f, 0.55f, 1};
    skin_.label.align = TextAlign::MiddleCenter;
}

void AttractMode::start(const Game& real) {
    // a game of its own: stored values are read from the real game's and never written back
    auto storage = std::make_unique<MemorySettingsStorage>();
    storage->stored = real.settings.values();
    Services services = real.services();
    services.openUrl = nullptr;  // nobody asked for a store page
    services.ads = nullptr;      // and nobody watches an advert
    services.quit = nullptr;     // nor leaves the program from a game nobody plays
    game_ = std::make_unique<Game>(real.registry(), real.builds(), services, std::move(storage));
    if (!game_->loadScene(o_.stageScene)) {
        game_.reset();
        idle_ = 0;  // try again after another wait
        return;
    }
    pilot_ = std::make_unique<Autopilot>();
    press_.clear();
    played_ = 0;
}

void AttractMode::step(float dt, int screenWidth, int screenHeight) {
    if (!game_) return;
    press_ = pilot_->decide(*game_, game_->input);
    game_->logic(dt);
    game_->guiPass(screenWidth, screenHeight, {}, press_);
    game_->audio.take();  // the demo is silent: the title's music plays on

    // what this is and how to leave it, over everything the stage draws
    Gui& gui = game_->gui;
    const GuiSkin* skin = gui.skin;
    const int depth = gui.depth;
    const Color color = gui.color;
    gui.skin = &skin_;
    gui.depth = -1000;
    gui.color = Color{1, 1, 1, 1};
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    gui.label(Rect{0, h * 0.84f, w, h * 0.1f}, kCaption);
    gui.skin = skin;
    gui.depth = depth;
    gui.color = color;
}

}  // namespace tv
