// A boss companion that switches the straight turrets on once it is low enough.
#pragma once

#include "game/behaviour.h"

namespace tv {

class BOSS4PAO final : public GameBehaviourOf<BOSS4PAO> {
public:
    Template bullet;        // not used
    int hp = 0;             // not used
    bool reast = true;      // not used
    float fireRate = 0.3f;  // not used
    static FieldList fields() {
        return {{"bullet", &BOSS4PAO::bullet},
                {"hp", &BOSS4PAO::hp},
                {"reast", &BOSS4PAO::reast},
                {"fireRate", &BOSS4PAO::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
