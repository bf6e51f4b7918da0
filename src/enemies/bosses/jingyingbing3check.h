// A transition that fades one entity out and one in, then switches the music, as it travels down.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class jingyingbing3check final : public GameBehaviourOf<jingyingbing3check> {
public:
    EntityRef target;       // faded out
    EntityRef target2;      // faded in
    std::string music2;     // played at the end
    float i = 1;            // current music volume
    float fireRate = 0.5f;  // interval of the volume steps
    float nextFire = 0;     // time of the next volume step
    static FieldList fields() {
        return {{"target", &jingyingbing3check::target},
                {"target2", &jingyingbing3check::target2},
                {"music2", &jingyingbing3check::music2, FieldType::Sound},
                {"i", &jingyingbing3check::i},
                {"fireRate", &jingyingbing3check::fireRate},
                {"nextFire", &jingyingbing3check::nextFire}};
    }
    void update() override;

    // Lowers the alpha of `t` by 0.1 once the clock has passed 0.
    void disappear(EntityRef t);
    // Raises the alpha of `t` by 0.1 once the clock has passed 0.
    void appear(EntityRef t);
    // One volume step of the music on the main camera, when due.
    void audiodown();
};

}  // namespace tv
