// A one-shot zone that, at its height, speeds up the sliding gun emplacements.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jiasu2 final : public GameBehaviourOf<jiasu2> {
public:
    // declared like jiasu's so scene data can share the shape; none of them is used
    int bspeed = 0;
    EntityRef target;
    float monsterSpeed = 0;
    static FieldList fields() {
        return {{"bspeed", &jiasu2::bspeed},
                {"target", &jiasu2::target},
                {"monsterSpeed", &jiasu2::monsterSpeed}};
    }
    void update() override;
};

}  // namespace tv
