// A ground obstacle riding the shared scroll speed, so one write can halt or slow all of them.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zhangai final : public GameBehaviourOf<zhangai> {
public:
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
