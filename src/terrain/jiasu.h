// A one-shot speed-up zone: at its height it hands `bspeed` to the closing walls and the strip.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jiasu final : public GameBehaviourOf<jiasu> {
public:
    int bspeed = 0;
    EntityRef target;        // the background strip
    float monsterSpeed = 0;  // kept for the scene data; the zone always moves at 10
    static FieldList fields() {
        return {{"bspeed", &jiasu::bspeed},
                {"target", &jiasu::target},
                {"monsterSpeed", &jiasu::monsterSpeed}};
    }
    void update() override;

private:
    bool warned_ = false;
};

}  // namespace tv
