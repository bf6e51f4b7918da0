// A descender that enters fast and drops to a steady speed once on screen; it absorbs shots.
#pragma once

#include "game/behaviour.h"

namespace tv {

class moster11Script final : public GameBehaviourOf<moster11Script> {
public:
    int monsterSpeed = 0;
    Template bullet;  // declared by the scene data, never fired
    static FieldList fields() {
        return {{"monsterSpeed", &moster11Script::monsterSpeed},
                {"bullet", &moster11Script::bullet}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
