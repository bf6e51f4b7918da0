// The frame-rate cap: asks the platform for 60 frames per second when created.
#pragma once

#include "engine/behaviour.h"

namespace tv {

class gudingFPS final : public BehaviourOf<gudingFPS> {
public:
    void awake() override;
};

}  // namespace tv
