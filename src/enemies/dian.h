// A descender with hit points from the scene data that explodes when shot down.
#pragma once

#include "game/behaviour.h"

namespace tv {

class dian final : public GameBehaviourOf<dian> {
public:
    int monsterSpeed = 0;
    Template bullet;  // never fired
    int hp = 0;
    bool reast = true;  // no starting value of its own: hp comes from the scene data
    Template baozha;
    float fireRate = 0.3f;
    static FieldList fields() {
        return {{"monsterSpeed", &dian::monsterSpeed},
                {"bullet", &dian::bullet},
                {"hp", &dian::hp},
                {"reast", &dian::reast},
                {"baozha", &dian::baozha},
                {"fireRate", &dian::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
