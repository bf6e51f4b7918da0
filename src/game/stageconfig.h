// The stage director: turns the stage-end counters into the save, fade and load of the next
// stage. One per stage scene; the counters live on the blackboard.
#pragma once

#include "game/behaviour.h"

namespace tv {

class stageconfig final : public GameBehaviourOf<stageconfig> {
public:
    // One new instance of every clear sequence each frame, in this order.
    void update() override;

    // A stage clear ends a running super continue: back to 3 lives, and the tip is told.
    void supermodereturn();

    // Clear sequences: on a matching counter save the next stage and stop the music, fade out
    // 2 s later, and 1 s after that reset and load the next scene.
    Routine stage11();
    Routine stage12();
    Routine stage2();
    Routine stage22();
    Routine stage3();
    Routine stage32();
    Routine stage4();
    Routine stage42();
    Routine stage5();
    Routine stage52();
    Routine stage53();
    Routine stage54();

private:
    // First step of a clear sequence: true when the counter equals its trigger value; then
    // stores the stage to resume from (when there is one) and stops the stage music.
    bool cleared(int counter, int trigger, int storedStage);
    void fadeOut();
    static constexpr int kNoStage = -1;
    static constexpr float kFadeDelay = 2.0f;  // from the match to the fade
    static constexpr float kLoadDelay = 1.0f;  // from the fade to the load
};

}  // namespace tv
