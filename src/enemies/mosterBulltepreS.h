// A weaving missile: a slow swing one way and a fast snap back; it breaks on the fighter or a
// shield.
#pragma once

#include "game/behaviour.h"

namespace tv {

class mosterBulltepreS final : public GameBehaviourOf<mosterBulltepreS> {
public:
    int monsterSpeed = 0;
    int monsterLr = 0;       // sideways speed toward its own -x
    int left = 0;            // 0 while monsterLr rises, 1 while it falls
    Template baozha;         // declared by the scene data, never spawned
    float fireRate = 0.03f;  // paces the weave ticks
    static FieldList fields() {
        return {{"monsterSpeed", &mosterBulltepreS::monsterSpeed},
                {"monsterLr", &mosterBulltepreS::monsterLr},
                {"left", &mosterBulltepreS::left},
                {"baozha", &mosterBulltepreS::baozha},
                {"fireRate", &mosterBulltepreS::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
