// A gun on a fighter form: fires its shot every fireRate seconds while a finger rests on the
// screen or "Fire1" is held.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class playerScriptbullet_yueya final : public GameBehaviourOf<playerScriptbullet_yueya> {
public:
    Template bullet;
    std::string shoot;  // played once per shot on the gun's own audio source
    float fireRate = 0.1f;
    float nextFire = 0;
    static FieldList fields() {
        return {{"bullet", &playerScriptbullet_yueya::bullet},
                {"shoot", &playerScriptbullet_yueya::shoot, FieldType::Sound},
                {"fireRate", &playerScriptbullet_yueya::fireRate},
                {"nextFire", &playerScriptbullet_yueya::nextFire}};
    }
    void update() override;
};

}  // namespace tv
