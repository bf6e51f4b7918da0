// A descending scenery piece: approaches at a fixed speed, then descends at its own once in view.
#pragma once

#include "game/behaviour.h"

namespace tv {

class MX final : public GameBehaviourOf<MX> {
public:
    float monsterSpeed = 0;  // downward speed once in view (y 25 or less)
    int num = 0;             // kept for the scene data; not used
    static FieldList fields() { return {{"monsterSpeed", &MX::monsterSpeed}, {"num", &MX::num}}; }
    void update() override;
};

}  // namespace tv
