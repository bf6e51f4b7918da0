// A descender that weaves from side to side in an even triangle wave.
#pragma once

#include "game/behaviour.h"

namespace tv {

class Monster21Script final : public GameBehaviourOf<Monster21Script> {
public:
    int monsterSpeed = 0;
    int monsterLr = 0;       // sideways speed toward its own -x
    int left = 0;            // 0 while monsterLr rises, 1 while it falls
    Template baozha;         // declared by the scene data, never spawned
    float fireRate = 0.03f;  // paces the weave ticks
    static FieldList fields() {
        return {{"monsterSpeed", &Monster21Script::monsterSpeed},
                {"monsterLr", &Monster21Script::monsterLr},
                {"left", &Monster21Script::left},
                {"baozha", &Monster21Script::baozha},
                {"fireRate", &Monster21Script::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
