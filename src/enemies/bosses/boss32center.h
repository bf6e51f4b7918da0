#pragma once
// The hub that carries `boss32`: sinks to y = 0 and turns at the rate of `boss32center.num`.
#include "engine/behaviour.h"

namespace tv {

class boss32center final : public BehaviourOf<boss32center> {
public:
    void update() override;
};

}  // namespace tv
