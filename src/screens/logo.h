// The splash: covers the screen after 3 seconds and moves on to scene 1 after 5.
#pragma once

#include "game/behaviour.h"

namespace tv {

class logo final : public GameBehaviourOf<logo> {
public:
    void update() override;
};

}  // namespace tv
