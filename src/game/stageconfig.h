// The stage director: turns the stage-end counters into the save, fade and load of the next
// stage. One per stage scene; the counters live on the blackboard.
#pragma once

#include "game/behaviour.h"
#include "game/blackboard.h"

namespace tv {

class stageconfig final : public GameBehaviourOf<stageconfig> {
public:
    // What a stage clear puts back to its start before the next scene loads.
    enum Reset : unsigned {
        kScroll = 1,      // zhangai.monsterSpeed <- 10
        kTurretLine = 2,  // paotongzhixian.bullettrue <- false
        kPaolp = 4,       // paolp.monsterSpeed <- 10
        kPaolp35 = 8,     // paolp35.outSpeed <- 10
        kObstacles = 16,  // zacenai.des <- false
        kCentres = 32,    // boss32center.num, zacenter.num <- 0
        kFaster = 64,     // the next cycle: gameSpeed + 0.5, stored
    };
    // One clear sequence: the counter and the value that ends the stage, the stage stored to
    // resume from (kNoStage: left as it is), what is reset, and the scene loaded next.
    struct Clear {
        int BbStageconfig::*counter;
        int trigger;
        int storedStage;
        unsigned resets;
        int scene;
    };
    static constexpr int kNoStage = -1;

    // One new instance of every clear sequence each frame, in table order.
    void update() override;

    // A stage clear ends a running super continue: back to 3 lives, and the tip is told.
    void supermodereturn();

    // On a matching counter save the next stage and stop the music, fade out 2 s later, and 1 s
    // after that reset and load the next scene.
    Routine clearSequence(Clear c);

private:
    // First step of a clear sequence: true when the counter equals its trigger value; then
    // stores the stage to resume from (when there is one) and stops the stage music.
    bool cleared(int counter, int trigger, int storedStage);
    void fadeOut();
    void reset(const Clear& c);
    static constexpr float kFadeDelay = 2.0f;  // from the match to the fade
    static constexpr float kLoadDelay = 1.0f;  // from the fade to the load
};

}  // namespace tv
