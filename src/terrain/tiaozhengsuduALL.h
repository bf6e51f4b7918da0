// A standing slow-down zone: once at or below its height it holds every scrolling class at 3
// for the rest of the scene.
#pragma once

#include "game/behaviour.h"

namespace tv {

class tiaozhengsuduALL final : public GameBehaviourOf<tiaozhengsuduALL> {
public:
    void update() override;
};

}  // namespace tv
