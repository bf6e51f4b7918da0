// A stage boss that stops low on the screen and switches the final turrets on.
#pragma once

#include "game/behaviour.h"

namespace tv {

class BOSS5 final : public GameBehaviourOf<BOSS5> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    Template baozha;
    int fireRate = 1;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &BOSS5::monsterSpeed},
                {"bullet", &BOSS5::bullet},
                {"hp", &BOSS5::hp},
                {"baozha", &BOSS5::baozha},
                {"fireRate", &BOSS5::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
