// A rock that falls in to y = 20, then flies freely, bouncing off walls and shattering on a big
// falling rock.
#pragma once

#include "game/behaviour.h"

namespace tv {

class shixia final : public GameBehaviourOf<shixia> {
public:
    float monsterSpeed_x = 0;
    float monsterSpeed_y = 0;
    Template baozha;
    bool scr = false;
    static FieldList fields() {
        return {{"monsterSpeed_x", &shixia::monsterSpeed_x},
                {"monsterSpeed_y", &shixia::monsterSpeed_y},
                {"baozha", &shixia::baozha},
                {"scr", &shixia::scr}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
