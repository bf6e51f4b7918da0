// A transition that fades one entity out and one in as it travels down the screen.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing5check final : public GameBehaviourOf<jingyingbing5check> {
public:
    EntityRef target;       // faded out
    EntityRef target2;      // faded in
    float i = 1;            // not used
    float fireRate = 0.5f;  // not used
    float nextFire = 0;     // not used
    static FieldList fields() {
        return {{"target", &jingyingbing5check::target},
                {"target2", &jingyingbing5check::target2},
                {"i", &jingyingbing5check::i},
                {"fireRate", &jingyingbing5check::fireRate},
                {"nextFire", &jingyingbing5check::nextFire}};
    }
    void update() override;

    // Lowers the alpha of `t` by 0.1 once the clock has passed 0.
    void disappear(EntityRef t);
    // Raises the alpha of `t` by 0.1 once the clock has passed 0.
    void appear(EntityRef t);
};

}  // namespace tv
