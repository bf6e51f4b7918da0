// The release marker of the piaoR drifters: the fighter touching it clears `piaoR.PL`.
#pragma once

#include "game/behaviour.h"

namespace tv {

class prf final : public GameBehaviourOf<prf> {
public:
    int monsterSpeed = 0;
    static FieldList fields() { return {{"monsterSpeed", &prf::monsterSpeed}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
