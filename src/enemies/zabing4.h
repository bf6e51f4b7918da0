// A diver that brakes in the lower screen, swerves toward +x ever faster and climbs out the top.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zabing4 final : public GameBehaviourOf<zabing4> {
public:
    int monsterSpeed = 0;
    Template bullet;  // declared by the scene data, never fired
    int hp = 0;
    bool reast = true;
    Template baozha;
    float i = 0;            // sideways speed toward its own +x
    bool screen = false;    // set once the swerve has begun: from then on it leaves at the top
    float fireRate = 0.4f;  // paces the swerve ticks
    static FieldList fields() {
        return {{"monsterSpeed", &zabing4::monsterSpeed},
                {"bullet", &zabing4::bullet},
                {"hp", &zabing4::hp},
                {"reast", &zabing4::reast},
                {"baozha", &zabing4::baozha},
                {"i", &zabing4::i},
                {"screen", &zabing4::screen},
                {"fireRate", &zabing4::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
