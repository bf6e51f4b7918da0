// A stage boss that stops high up and drifts, bouncing off the walls of its box.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class boss2Script final : public GameBehaviourOf<boss2Script> {
public:
    int monsterSpeed = 0;
    int hp = 0;
    float monsterSpeed_x = 0;  // drift to the right
    float monsterSpeed_y = 0;  // drift downward
    Template baozha;
    std::string music2;  // not used
    static FieldList fields() {
        return {{"monsterSpeed", &boss2Script::monsterSpeed},
                {"hp", &boss2Script::hp},
                {"monsterSpeed_x", &boss2Script::monsterSpeed_x},
                {"monsterSpeed_y", &boss2Script::monsterSpeed_y},
                {"baozha", &boss2Script::baozha},
                {"music2", &boss2Script::music2, FieldType::Sound}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
