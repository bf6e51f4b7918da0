// The attract mode: when the title has waited a while without any input, the autopilot plays a
// stage in a game of its own, so the title's state and the player's stored settings stay as
// they were; any input ends it and the title is back as it was left.
#pragma once

#include <memory>

#include "engine/game.h"
#include "platform/headless/autopilot.h"

namespace tv {

struct AttractOptions {
    double idleSeconds = 30;  // real seconds on the title without input before it starts
    double playSeconds = 90;  // real seconds of play before it hands back to the title by itself
    int titleScene = 2;       // where it waits
    int stageScene = 4;       // what it plays
};

class AttractMode {
public:
    explicit AttractMode(AttractOptions options = {});

    // The line shown over the attract game.
    static constexpr const char* kCaption = "DEMO PLAY - touch the screen or press any key";

    // Once per drawn frame: the real seconds since the last call and whether the player did
    // anything in them. Starts the attract game when the real game has idled long enough on the
    // title; ends it on input, when its time is up, or when its game leaves the stage.
    // Returns true while the attract game runs (then it is what the platform steps and shows).
    bool update(const Game& real, double realSeconds, bool input);

    bool active() const { return game_ != nullptr; }
    // The attract game while active.
    Game* game() { return game_.get(); }
    // One logic step of the attract game and its GUI pass, with the autopilot at the controls.
    void step(float dt, int screenWidth, int screenHeight);

private:
    void start(const Game& real);

    AttractOptions o_;
    double idle_ = 0, played_ = 0;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Autopilot> pilot_;
    std::string press_;
    GuiSkin skin_;
};

}  // namespace tv
