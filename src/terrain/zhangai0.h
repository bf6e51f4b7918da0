// An obstacle that waits above its `screen` height and rushes down once it is at or below it.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zhangai0 final : public GameBehaviourOf<zhangai0> {
public:
    int monsterSpeed = 35;
    int screen = 0;
    int dis = 0;
    static FieldList fields() {
        return {{"monsterSpeed", &zhangai0::monsterSpeed},
                {"screen", &zhangai0::screen},
                {"dis", &zhangai0::dis}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
