// Spinning scenery: turns about its own z axis at a steady rate.
#pragma once

#include "game/behaviour.h"

namespace tv {

class bg3 final : public GameBehaviourOf<bg3> {
public:
    int rotate = 0;  // degrees per second
    static FieldList fields() { return {{"rotate", &bg3::rotate}}; }
    void update() override;
};

}  // namespace tv
