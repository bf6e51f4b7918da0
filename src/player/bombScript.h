// The bomb: flies straight up until it leaves the bomb's reach; enemies react to it by its tag.
#pragma once

#include "game/behaviour.h"

namespace tv {

class bombScript final : public GameBehaviourOf<bombScript> {
public:
    int bombSpeed = 0;  // upward, units per second
    static FieldList fields() { return {{"bombSpeed", &bombScript::bombSpeed}}; }
    void update() override {
        translate(0, static_cast<float>(bombSpeed) * dt());
        if (!(y() < kTopY)) remove();
    }
    static constexpr float kTopY = 10.2f;
};

}  // namespace tv
