// A bouncing boss projectile that keeps 99 % of its speed at each wall or rock.
#pragma once

#include "game/behaviour.h"

namespace tv {

class boss3zidan final : public GameBehaviourOf<boss3zidan> {
public:
    float monsterSpeed_x = 0;  // to the right
    float monsterSpeed_y = 0;  // downward
    Template baozha;
    bool scr = false;  // set once it has entered the play area
    static FieldList fields() {
        return {{"monsterSpeed_x", &boss3zidan::monsterSpeed_x},
                {"monsterSpeed_y", &boss3zidan::monsterSpeed_y},
                {"baozha", &boss3zidan::baozha},
                {"scr", &boss3zidan::scr}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
