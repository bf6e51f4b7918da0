// The rotating centre piece: descends to y = 0, then spins, holds or lifts by `zacenter.num`.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zacenter final : public GameBehaviourOf<zacenter> {
public:
    void update() override;
};

}  // namespace tv
