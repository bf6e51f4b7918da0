// A tip banner: slides down to its line, waits there until a set clock time, then rises out.
#pragma once

#include "game/behaviour.h"

namespace tv {

// Lives in screen fractions (y = 0 bottom edge, 1 top edge); its entity's y is that fraction.
class tips final : public GameBehaviourOf<tips> {
public:
    double monsterSpeed = 0;  // downward speed, screen heights per second; changed as it goes
    int app = 0;              // clock value (since program start) after which it leaves
    static FieldList fields() {
        return {{"monsterSpeed", &tips::monsterSpeed}, {"app", &tips::app}};
    }
    void update() override;
};

}  // namespace tv
