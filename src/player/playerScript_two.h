// The wingman form: steers like the standard fighter; a hit costs the wingman, not a life.
#pragma once

#include "game/behaviour.h"

namespace tv {

class playerScript_two final : public GameBehaviourOf<playerScript_two> {
public:
    Template player_putong;  // the standard form it falls back to when hit
    Template playernone;     // one-frame form spawned when super mode ends
    float speed = 0.2f;      // drag steering gain
    static FieldList fields() {
        return {{"player_putong", &playerScript_two::player_putong},
                {"playernone", &playerScript_two::playernone},
                {"speed", &playerScript_two::speed}};
    }

    void update() override;
    // One per frame: 3 s after it starts, super mode ends and the hit counter is cleared.
    Routine superm();
};

}  // namespace tv
