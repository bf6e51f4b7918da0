// An elite boss that stops the background, switches its turrets on and sways left and right.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing4boos final : public GameBehaviourOf<jingyingbing4boos> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;  // not used
    Template baozha;
    int left = 0;           // 1 while the sideways speed is falling
    int monsterLr = -15;    // sideways speed, positive to the left
    EntityRef target;       // the entity carrying the scrolling background
    float fireRate = 0.3f;  // before the second sway step; 0.03 s after that
    static FieldList fields() {
        return {{"monsterSpeed", &jingyingbing4boos::monsterSpeed},
                {"bullet", &jingyingbing4boos::bullet},
                {"hp", &jingyingbing4boos::hp},
                {"reast", &jingyingbing4boos::reast},
                {"baozha", &jingyingbing4boos::baozha},
                {"left", &jingyingbing4boos::left},
                {"monsterLr", &jingyingbing4boos::monsterLr},
                {"target", &jingyingbing4boos::target},
                {"fireRate", &jingyingbing4boos::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // time of the next sway step
    bool warned_ = false;
};

}  // namespace tv
