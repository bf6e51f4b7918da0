// An obstacle that scrolls in at 10 and speeds up to `monsterSpeed` once at or below `screen`.
#pragma once

#include "game/behaviour.h"

namespace tv {

class zhangai35 final : public GameBehaviourOf<zhangai35> {
public:
    int monsterSpeed = 35;
    int screen = 0;
    int dis = 0;
    static FieldList fields() {
        return {{"monsterSpeed", &zhangai35::monsterSpeed},
                {"screen", &zhangai35::screen},
                {"dis", &zhangai35::dis}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
