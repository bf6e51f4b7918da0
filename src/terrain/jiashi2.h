// A closing wall: descends at the walls' shared speed and closes in from its side once the
// fighter is less than 10 below it; it stops when it meets a "shitou" piece.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jiashi2 final : public GameBehaviourOf<jiashi2> {
public:
    bool peng = false;
    int pengSpeed = 40;
    bool left = false;
    bool right = false;
    static FieldList fields() {
        return {{"peng", &jiashi2::peng},
                {"pengSpeed", &jiashi2::pengSpeed},
                {"left", &jiashi2::left},
                {"right", &jiashi2::right}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
