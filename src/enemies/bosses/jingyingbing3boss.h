// An elite boss that stops the scroll and the background and sinks until it parks below y = -5.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing3boss final : public GameBehaviourOf<jingyingbing3boss> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    Template baozha;
    EntityRef target;  // the entity carrying the scrolling background
    int fireRate = 1;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing3boss::monsterSpeed},
                {"bullet", &jingyingbing3boss::bullet},
                {"hp", &jingyingbing3boss::hp},
                {"baozha", &jingyingbing3boss::baozha},
                {"target", &jingyingbing3boss::target},
                {"fireRate", &jingyingbing3boss::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
    bool warned_ = false;
};

}  // namespace tv
