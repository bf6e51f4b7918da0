// A cloud-borne descender that enters fast and settles to a steady speed once on screen.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zabingzuanyun final : public GameBehaviourOf<zabingzuanyun> {
public:
    int monsterSpeed = 0;
    Template bullet;  // declared by the scene data, never fired
    static FieldList fields() {
        return {{"monsterSpeed", &zabingzuanyun::monsterSpeed}, {"bullet", &zabingzuanyun::bullet}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
