// A diver that curves away toward -x in the lower screen and leaves on a straight heading.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zabing1L final : public GameBehaviourOf<zabing1L> {
public:
    int monsterSpeed = 0;
    Template bullet;  // declared by the scene data, never fired
    static FieldList fields() {
        return {{"monsterSpeed", &zabing1L::monsterSpeed}, {"bullet", &zabing1L::bullet}};
    }
    void update() override;
    void onContact(Entity& other) override;
    // The turning step, run right after the downward move.
    void monWay();
};

}  // namespace tv
