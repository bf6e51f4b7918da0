// The release marker of the piaoL drifters: the fighter touching it clears `piaoL.PL`.
#pragma once

#include "game/behaviour.h"

namespace tv {

class plf final : public GameBehaviourOf<plf> {
public:
    int monsterSpeed = 0;
    static FieldList fields() { return {{"monsterSpeed", &plf::monsterSpeed}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
