// A gunner that stops and sweeps a stream of shots back and forth along the bottom edge.
#pragma once

#include "game/behaviour.h"

namespace tv {

class mosterTest1 final : public GameBehaviourOf<mosterTest1> {
public:
    int monsterSpeed = 0;
    Template bullet;
    int hp = 0;
    bool reast = true;
    // mbx, mby (the aim point) are class-level: the blackboard's mosterTest1
    float fireRate = 0;
    int bulletpre = 0;  // 0: the aim point moves toward +x, 1: toward -x
    int excursion = 1;  // declared by the scene data, not used
    static FieldList fields() {
        return {{"monsterSpeed", &mosterTest1::monsterSpeed},
                {"bullet", &mosterTest1::bullet},
                {"hp", &mosterTest1::hp},
                {"reast", &mosterTest1::reast},
                {"fireRate", &mosterTest1::fireRate},
                {"bulletpre", &mosterTest1::bulletpre},
                {"excursion", &mosterTest1::excursion}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
