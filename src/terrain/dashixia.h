// The big falling rock: enters to y = 28, then flies without bouncing; smaller rocks shatter on it.
#pragma once

#include "game/behaviour.h"

namespace tv {

class dashixia final : public GameBehaviourOf<dashixia> {
public:
    float monsterSpeed_x = 0;
    float monsterSpeed_y = 0;
    bool scr = false;
    static FieldList fields() {
        return {{"monsterSpeed_x", &dashixia::monsterSpeed_x},
                {"monsterSpeed_y", &dashixia::monsterSpeed_y},
                {"scr", &dashixia::scr}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
