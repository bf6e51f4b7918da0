// An elite that slows to 4 in the lower screen and switches its burst turrets on.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing3 final : public GameBehaviourOf<jingyingbing3> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;
    Template baozha;
    float fireRate = 0.3f;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing3::monsterSpeed},
                {"bullet", &jingyingbing3::bullet},
                {"hp", &jingyingbing3::hp},
                {"reast", &jingyingbing3::reast},
                {"baozha", &jingyingbing3::baozha},
                {"fireRate", &jingyingbing3::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
