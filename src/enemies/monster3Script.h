// A plain descender that falls straight through the screen.
#pragma once

#include "game/behaviour.h"

namespace tv {

class monster3Script final : public GameBehaviourOf<monster3Script> {
public:
    int monsterSpeed = 0;
    static FieldList fields() { return {{"monsterSpeed", &monster3Script::monsterSpeed}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
