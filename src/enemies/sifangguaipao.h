// A descending gunner that fires at one steady rate once on screen. Its own contacts never cost
// it hit points: the fighter's shots destroy it through its tag.
#pragma once

#include "game/behaviour.h"

namespace tv {

class sifangguaipao final : public GameBehaviourOf<sifangguaipao> {
public:
    int monsterSpeed = 0;
    Template bullet;
    int hp = 0;
    bool reast = true;  // no starting value of its own
    Template baozha;
    int fireRate = 1;
    static FieldList fields() {
        return {{"monsterSpeed", &sifangguaipao::monsterSpeed},
                {"bullet", &sifangguaipao::bullet},
                {"hp", &sifangguaipao::hp},
                {"reast", &sifangguaipao::reast},
                {"baozha", &sifangguaipao::baozha},
                {"fireRate", &sifangguaipao::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
