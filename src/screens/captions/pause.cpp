#include "screens/captions/pause.h"

#include "engine/game.h"

namespace tv {

namespace {
constexpr int kToggleTouches = 6;  // five fingers neither toggle...
constexpr int kRearmTouches = 4;   // ...nor re-arm
}  // namespace

void pause::awake() { game().shell.setPauseSource(*this, *this, "h"); }

void pause::pauseStage() {
    touchNone = false;
    bb().playerScript.cancontrol = false;
    bb().playerScript_two.cancontrol = false;
    game().clock.timeScale = 0;
    if (entity().hasAudio) entity().audio.pause();
    pause = true;
}

void pause::resumeStage(float timeScale) {
    touchNone = false;
    bb().playerScript.cancontrol = true;
    bb().playerScript_two.cancontrol = true;
    game().clock.timeScale = timeScale;
    if (entity().hasAudio) entity().audio.play();
    pause = false;
}

void pause::update() {
    const int touches = input().touchCount();
    if (touches >= kToggleTouches && touchNone) {
        if (!pause) pauseStage();
        else resumeStage(1.0f);
    }
    if (touches <= kRearmTouches) touchNone = true;
    // the key sees the state the touch toggle left, so both in one frame cancel out
    if (input().keyDown("h")) {
        if (!pause) pauseStage();
        else resumeStage(bb().config.gameSpeed);
    }
}

}  // namespace tv
