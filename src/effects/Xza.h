// Spinning scenery that starts turning only once it has scrolled into view (y 25 or less).
#pragma once

#include "game/behaviour.h"

namespace tv {

// Its class-level `num` lives on the blackboard (Xza.num) and is not used by the spin.
class Xza final : public GameBehaviourOf<Xza> {
public:
    float x = 0;  // degrees per second about z
    static FieldList fields() { return {{"x", &Xza::x}}; }
    void update() override;
};

}  // namespace tv
