// An elite that slows high up, switches its turrets on and sways left and right as it sinks.
#pragma once

#include "game/behaviour.h"

namespace tv {

class Sjingyingbing2 final : public GameBehaviourOf<Sjingyingbing2> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;  // not used
    Template baozha;
    float fireRate = 0.04f;  // interval of the sway steps
    int monsterLr = 0;       // sideways speed, positive to the left
    int left = 0;            // 1 while the sideways speed is falling
    static FieldList fields() {
        return {{"monsterSpeed", &Sjingyingbing2::monsterSpeed},
                {"bullet", &Sjingyingbing2::bullet},
                {"hp", &Sjingyingbing2::hp},
                {"reast", &Sjingyingbing2::reast},
                {"baozha", &Sjingyingbing2::baozha},
                {"fireRate", &Sjingyingbing2::fireRate},
                {"monsterLr", &Sjingyingbing2::monsterLr},
                {"left", &Sjingyingbing2::left}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // time of the next sway step
};

}  // namespace tv
