// An elite that enters at a fixed pace, then sinks at its own speed; a bounce wall blows it up.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing32 final : public GameBehaviourOf<jingyingbing32> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;
    Template baozha;
    float fireRate = 0.3f;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing32::monsterSpeed},
                {"bullet", &jingyingbing32::bullet},
                {"hp", &jingyingbing32::hp},
                {"reast", &jingyingbing32::reast},
                {"baozha", &jingyingbing32::baozha},
                {"fireRate", &jingyingbing32::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
