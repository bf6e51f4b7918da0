// A stage boss that stops mid-screen and starts its tracking turrets at exactly 60 hit points.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class boss1 final : public GameBehaviourOf<boss1> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;
    Template baozha;
    EntityRef target;       // the entity carrying the scrolling background
    std::string music2;     // not used
    float fireRate = 0.3f;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &boss1::monsterSpeed},
                {"bullet", &boss1::bullet},
                {"hp", &boss1::hp},
                {"reast", &boss1::reast},
                {"baozha", &boss1::baozha},
                {"target", &boss1::target},
                {"music2", &boss1::music2, FieldType::Sound},
                {"fireRate", &boss1::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
    bool warned_ = false;
};

}  // namespace tv
