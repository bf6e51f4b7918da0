// A plain descender with no lower bound: it keeps falling until its scene ends.
#pragma once

#include "game/behaviour.h"

namespace tv {

class monster22Script final : public GameBehaviourOf<monster22Script> {
public:
    int monsterSpeed = 0;
    static FieldList fields() { return {{"monsterSpeed", &monster22Script::monsterSpeed}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
