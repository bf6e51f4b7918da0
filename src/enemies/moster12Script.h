// A descending gunner with 10 hit points that fires once a second once it is on screen.
#pragma once

#include "game/behaviour.h"

namespace tv {

class moster12Script final : public GameBehaviourOf<moster12Script> {
public:
    int monsterSpeed = 0;
    Template bullet;
    int hp = 0;
    bool reast = true;
    int fireRate = 1;
    static FieldList fields() {
        return {{"monsterSpeed", &moster12Script::monsterSpeed},
                {"bullet", &moster12Script::bullet},
                {"hp", &moster12Script::hp},
                {"reast", &moster12Script::reast},
                {"fireRate", &moster12Script::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
