// Freezes and resumes a stage: six or more fingers on the screen, or the key "h".
#pragma once

#include "engine/shell.h"
#include "game/behaviour.h"

namespace tv {

// Sits on the stage entity that plays the music. Pausing stops the global clock, takes input
// away from both fighter forms and pauses the music; nothing is drawn.
class pause final : public GameBehaviourOf<pause>, public PauseSource {
public:
    bool pause = false;     // the stage is paused
    bool touchNone = true;  // the touch toggle is armed (fingers lifted since the last toggle)
    static FieldList fields() {
        return {{"pause", &pause::pause}, {"touchNone", &pause::touchNone}};
    }
    // Tells the engine where the stage's pause is kept, so its overlay shows whatever paused
    // the stage and a platform can pause through the key.
    void awake() override;
    void update() override;
    bool paused() const override { return pause; }

private:
    void pauseStage();
    // A resume by touch runs at normal speed; one by key at the stage's game speed.
    void resumeStage(float timeScale);
};

}  // namespace tv
