// The final boss's companion: cycles between y = 20 and y = -40 and starts the last tracking
// turrets.
#pragma once

#include "game/behaviour.h"

namespace tv {

class finalbossbuce final : public GameBehaviourOf<finalbossbuce> {
public:
    int monsterSpeed = 0;  // descent speed, changed by its route
    static FieldList fields() { return {{"monsterSpeed", &finalbossbuce::monsterSpeed}}; }
    void update() override;

    // One instance per frame while low enough. Its first step resets the speed to 3 before the
    // older instances' reversals of the same frame, so a due reversal wins for one frame.
    Routine xianlu();
};

}  // namespace tv
