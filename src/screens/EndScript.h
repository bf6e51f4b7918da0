// A scroll marker: descends until it reaches its line, then advances the obstacle phase and goes.
#pragma once

#include "game/behaviour.h"

namespace tv {

class EndScript final : public GameBehaviourOf<EndScript> {
public:
    int monsterSpeed = 0;
    static FieldList fields() { return {{"monsterSpeed", &EndScript::monsterSpeed}}; }
    void update() override;
};

}  // namespace tv
