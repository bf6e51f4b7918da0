// A slow heavy enemy that switches the straight turrets on while it is in the lower screen.
#pragma once

#include "game/behaviour.h"

namespace tv {

class moster13Script final : public GameBehaviourOf<moster13Script> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: the turrets it switches on do the shooting
    int hp = 0;
    bool reast = true;
    Template baozha;
    float fireRate = 0.3f;
    static FieldList fields() {
        return {{"monsterSpeed", &moster13Script::monsterSpeed},
                {"bullet", &moster13Script::bullet},
                {"hp", &moster13Script::hp},
                {"reast", &moster13Script::reast},
                {"baozha", &moster13Script::baozha},
                {"fireRate", &moster13Script::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
