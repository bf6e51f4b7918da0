// A hurting piece of the rotating centre's ring; all of them vanish once `zacenai.des` is set.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zacenai final : public GameBehaviourOf<zacenai> {
public:
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
