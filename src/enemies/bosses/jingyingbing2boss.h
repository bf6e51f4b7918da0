// An elite boss that stops the scroll and the background and trails the fighter sideways.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing2boss final : public GameBehaviourOf<jingyingbing2boss> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    Template baozha;
    EntityRef target;  // the entity carrying the scrolling background
    int fireRate = 1;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing2boss::monsterSpeed},
                {"bullet", &jingyingbing2boss::bullet},
                {"hp", &jingyingbing2boss::hp},
                {"baozha", &jingyingbing2boss::baozha},
                {"target", &jingyingbing2boss::target},
                {"fireRate", &jingyingbing2boss::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
    bool warned_ = false;
};

}  // namespace tv
