// A stage boss riding its hub: sets the hub's phase from its hit points and clears the obstacles at
// death.
#pragma once

#include "game/behaviour.h"

namespace tv {

class boss32 final : public GameBehaviourOf<boss32> {
public:
    Template bullet;  // not used
    int hp = 0;
    Template baozha;
    EntityRef boss;    // not used
    int fireRate = 1;  // not used
    static FieldList fields() {
        return {{"bullet", &boss32::bullet},
                {"hp", &boss32::hp},
                {"baozha", &boss32::baozha},
                {"boss", &boss32::boss},
                {"fireRate", &boss32::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
