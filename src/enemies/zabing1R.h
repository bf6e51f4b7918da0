// A diver that curves away toward +x in the lower screen and leaves on a straight heading.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zabing1R final : public GameBehaviourOf<zabing1R> {
public:
    int monsterSpeed = 0;
    Template bullet;  // declared by the scene data, never fired
    static FieldList fields() {
        return {{"monsterSpeed", &zabing1R::monsterSpeed}, {"bullet", &zabing1R::bullet}};
    }
    void update() override;
    void onContact(Entity& other) override;
    // The turning step, run right after the downward move.
    void monWay();
};

}  // namespace tv
