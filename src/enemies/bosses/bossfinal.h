// The final boss: stops the background and keeps sinking while it turns, so its path curves.
#pragma once

#include "game/behaviour.h"

namespace tv {

class bossfinal final : public GameBehaviourOf<bossfinal> {
public:
    int monsterSpeed = 0;
    Template bullet;  // not fired: its turrets shoot
    int hp = 0;
    bool reast = true;
    Template baozha;
    EntityRef target;       // the entity carrying the scrolling background
    float fireRate = 0.3f;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &bossfinal::monsterSpeed},
                {"bullet", &bossfinal::bullet},
                {"hp", &bossfinal::hp},
                {"reast", &bossfinal::reast},
                {"baozha", &bossfinal::baozha},
                {"target", &bossfinal::target},
                {"fireRate", &bossfinal::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
    bool warned_ = false;
};

}  // namespace tv
