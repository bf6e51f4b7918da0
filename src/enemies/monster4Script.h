// A kamikaze descender: it costs the fighter a hit point whether it rams it or gets past it.
#pragma once

#include "game/behaviour.h"

namespace tv {

class monster4Script final : public GameBehaviourOf<monster4Script> {
public:
    int monsterSpeed = 0;
    static FieldList fields() { return {{"monsterSpeed", &monster4Script::monsterSpeed}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
