// An elite that stops in the lower screen and trails the fighter sideways; strong shots cost it 3.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing2 final : public GameBehaviourOf<jingyingbing2> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    Template baozha;
    int fireRate = 1;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing2::monsterSpeed},
                {"bullet", &jingyingbing2::bullet},
                {"hp", &jingyingbing2::hp},
                {"baozha", &jingyingbing2::baozha},
                {"fireRate", &jingyingbing2::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
