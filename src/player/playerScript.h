// The standard fighter form: steering, bounds, super mode and the hit that destroys it.
#pragma once

#include "game/behaviour.h"

namespace tv {

class playerScript final : public GameBehaviourOf<playerScript> {
public:
    Template baozha;          // explosion where the fighter is destroyed
    Template player_talvon1;  // wingman form for config.talvon = 1
    Template player_talvon2;  // wingman form for config.talvon = 2
    Template playernone;      // one-frame form spawned when super mode ends
    float speed = 0.2f;       // drag steering gain
    static FieldList fields() {
        return {{"baozha", &playerScript::baozha},
                {"player_talvon1", &playerScript::player_talvon1},
                {"player_talvon2", &playerScript::player_talvon2},
                {"playernone", &playerScript::playernone},
                {"speed", &playerScript::speed}};
    }

    void awake() override { talvonsystem(); }
    void update() override;

    // Turns a new standard fighter at once into the wingman form the fighter had before.
    void talvonsystem();
    // One per frame: 3 s after it starts, super mode ends and the hit counter is cleared.
    Routine superm();

private:
    void becomeWingman(Template form, const char* field);
};

}  // namespace tv
