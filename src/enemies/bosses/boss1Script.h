// A gunner boss that fires three templates a second and runs sideways at a speed set by
// `boss1Script.hp`.
#pragma once

#include "game/behaviour.h"

namespace tv {

class boss1Script final : public GameBehaviourOf<boss1Script> {
public:
    int monsterSpeed = 0;  // descent and sideways speed (positive to the left)
    Template bullet;
    Template bullet2;
    Template bullet3;
    int fireRate = 1;
    static FieldList fields() {
        return {{"monsterSpeed", &boss1Script::monsterSpeed},
                {"bullet", &boss1Script::bullet},
                {"bullet2", &boss1Script::bullet2},
                {"bullet3", &boss1Script::bullet3},
                {"fireRate", &boss1Script::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
