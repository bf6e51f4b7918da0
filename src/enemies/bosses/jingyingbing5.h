// An elite that enters at a fixed pace and switches two turret groups on 0.2 s apart.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing5 final : public GameBehaviourOf<jingyingbing5> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;
    Template baozha;
    float fireRate = 0.5f;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing5::monsterSpeed},
                {"bullet", &jingyingbing5::bullet},
                {"hp", &jingyingbing5::hp},
                {"reast", &jingyingbing5::reast},
                {"baozha", &jingyingbing5::baozha},
                {"fireRate", &jingyingbing5::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;
    // Switches the first turret group on now and the second 0.2 s later.
    Routine waits();

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
