// An enemy that drops into the screen and then flies round in a circle.
#pragma once

#include "game/behaviour.h"

namespace tv {

class sifangguai final : public GameBehaviourOf<sifangguai> {
public:
    int monsterSpeed = 3;
    int rotate = 0;  // turning rate below y 17, degrees per second
    static FieldList fields() {
        return {{"monsterSpeed", &sifangguai::monsterSpeed}, {"rotate", &sifangguai::rotate}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
