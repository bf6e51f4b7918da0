// The hub that carries `boss32`: sinks to y = 0 and turns at the rate of `boss32center.num`.
#pragma once

#include "game/behaviour.h"

namespace tv {

class boss32center final : public GameBehaviourOf<boss32center> {
public:
    void update() override;
};

}  // namespace tv
