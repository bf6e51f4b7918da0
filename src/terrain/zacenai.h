#pragma once
#include "game/behaviour.h"
namespace tv {
// A hurting piece of the rotating centre's ring; all of them vanish once `zacenai.des` is set.
class zacenai final : public GameBehaviourOf<zacenai> {
public:
    void update() override;
    void onContact(Entity& other) override;
};
}  // namespace tv
