// A transition that fades one entity out and one in and speeds up the emplacements as it travels
// down.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jingyingbing4check final : public GameBehaviourOf<jingyingbing4check> {
public:
    EntityRef target;       // faded out
    EntityRef target2;      // faded in
    float i = 1;            // not used
    float fireRate = 0.5f;  // not used
    float nextFire = 0;     // not used
    static FieldList fields() {
        return {{"target", &jingyingbing4check::target},
                {"target2", &jingyingbing4check::target2},
                {"i", &jingyingbing4check::i},
                {"fireRate", &jingyingbing4check::fireRate},
                {"nextFire", &jingyingbing4check::nextFire}};
    }
    void update() override;

    // Lowers the alpha of `t` by 0.1 once the clock has passed 0.
    void disappear(EntityRef t);
    // Raises the alpha of `t` by 0.1 once the clock has passed 0.
    void appear(EntityRef t);
};

}  // namespace tv
