// The frame-rate cap: asks the platform for 60 frames per second when created.
#pragma once

#include "game/behaviour.h"

namespace tv {

class gudingFPS final : public GameBehaviourOf<gudingFPS> {
public:
    void awake() override;
};

}  // namespace tv
