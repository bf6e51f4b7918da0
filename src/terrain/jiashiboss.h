// The boss stage's closing wall: closes below y = 10, stops on "shitou" and parks below y = -20.
#pragma once

#include "game/behaviour.h"

namespace tv {

class jiashiboss final : public GameBehaviourOf<jiashiboss> {
public:
    int monsterSpeed = 10;
    bool peng = false;
    int pengSpeed = 40;
    bool left = false;
    bool right = false;
    static FieldList fields() {
        return {{"monsterSpeed", &jiashiboss::monsterSpeed},
                {"peng", &jiashiboss::peng},
                {"pengSpeed", &jiashiboss::pengSpeed},
                {"left", &jiashiboss::left},
                {"right", &jiashiboss::right}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
