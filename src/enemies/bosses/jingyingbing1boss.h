// An elite that crawls in the lower screen; killed or passed, three of them end the stage.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing1boss final : public GameBehaviourOf<jingyingbing1boss> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;
    Template baozha;
    bool zuanyun = false;   // this one switches the straight turrets on
    float fireRate = 0.3f;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing1boss::monsterSpeed},
                {"bullet", &jingyingbing1boss::bullet},
                {"hp", &jingyingbing1boss::hp},
                {"reast", &jingyingbing1boss::reast},
                {"baozha", &jingyingbing1boss::baozha},
                {"zuanyun", &jingyingbing1boss::zuanyun},
                {"fireRate", &jingyingbing1boss::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;     // not used
    bool counted_ = false;  // counted toward the stage already (killed or gone)
};

}  // namespace tv
