// A plain descender that stops and hovers once it reaches the middle of the screen.
#pragma once

#include "game/behaviour.h"

namespace tv {

class monster2Script final : public GameBehaviourOf<monster2Script> {
public:
    int monsterSpeed = 0;
    static FieldList fields() { return {{"monsterSpeed", &monster2Script::monsterSpeed}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
