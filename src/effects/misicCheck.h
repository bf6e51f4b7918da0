// The music-change marker: scrolls with the stage, fades the stage music out once near the top of
// the view, and when it leaves the bottom starts the next clip at full volume.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class misicCheck final : public GameBehaviourOf<misicCheck> {
public:
    int monsterSpeed = 0;   // downward speed
    std::string music2;     // the clip started when the marker leaves
    float fireRate = 0.3f;  // seconds between volume steps
    float i = 1;            // current music volume
    static FieldList fields() {
        return {{"monsterSpeed", &misicCheck::monsterSpeed},
                {"music2", &misicCheck::music2, FieldType::Sound},
                {"fireRate", &misicCheck::fireRate},
                {"i", &misicCheck::i}};
    }
    void update() override;
    // One step of the fade: 0.1 quieter every `fireRate` seconds, on the main camera's source.
    void audiodown();

private:
    float nextFire = 0;
};

}  // namespace tv
