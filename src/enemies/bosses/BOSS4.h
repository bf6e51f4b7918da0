// A stage boss that stops the scroll and the background on arrival and trails the fighter sideways.
#pragma once

#include "game/behaviour.h"

namespace tv {

class BOSS4 final : public GameBehaviourOf<BOSS4> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    Template baozha;
    EntityRef target;  // the entity carrying the scrolling background
    int fireRate = 1;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &BOSS4::monsterSpeed},
                {"bullet", &BOSS4::bullet},
                {"hp", &BOSS4::hp},
                {"baozha", &BOSS4::baozha},
                {"target", &BOSS4::target},
                {"fireRate", &BOSS4::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
    bool warned_ = false;
};

}  // namespace tv
