// A swinging wall: closes in below y = 20 and, on meeting a "shitou" piece, swings back open and
// slides out past x = +-50.
#pragma once

#include "game/behaviour.h"

namespace tv {

class kaiguanqiang final : public GameBehaviourOf<kaiguanqiang> {
public:
    int monsterSpeed = 10;
    bool peng = false;
    int pengSpeed = 40;
    bool left = false;
    bool right = false;
    static FieldList fields() {
        return {{"monsterSpeed", &kaiguanqiang::monsterSpeed},
                {"peng", &kaiguanqiang::peng},
                {"pengSpeed", &kaiguanqiang::pengSpeed},
                {"left", &kaiguanqiang::left},
                {"right", &kaiguanqiang::right}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
