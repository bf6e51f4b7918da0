// A bouncing rock like shixia whose free flight begins at its own height `move`.
#pragma once

#include "game/behaviour.h"

namespace tv {

class shiLR final : public GameBehaviourOf<shiLR> {
public:
    float monsterSpeed_x = 0;
    float monsterSpeed_y = 0;
    Template baozha;
    bool scr = false;
    float move = 0;
    static FieldList fields() {
        return {{"monsterSpeed_x", &shiLR::monsterSpeed_x},
                {"monsterSpeed_y", &shiLR::monsterSpeed_y},
                {"baozha", &shiLR::baozha},
                {"scr", &shiLR::scr},
                {"move", &shiLR::move}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
