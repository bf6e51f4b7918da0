// A descending target that never hurts the fighter; shot below 0 hit points it only turns red.
#pragma once

#include "game/behaviour.h"

namespace tv {

class staffcube final : public GameBehaviourOf<staffcube> {
public:
    int monsterSpeed = 0;
    int hp = 0;
    bool reast = true;  // no starting value of its own
    float fireRate = 0.3f;
    static FieldList fields() {
        return {{"monsterSpeed", &staffcube::monsterSpeed},
                {"hp", &staffcube::hp},
                {"reast", &staffcube::reast},
                {"fireRate", &staffcube::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
