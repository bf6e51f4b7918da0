// A background strip that scrolls down and jumps back to `start` at `end`, looping endlessly.
#pragma once

#include "game/behaviour.h"

namespace tv {

class bankScript final : public GameBehaviourOf<bankScript> {
public:
    int monsterSpeed = 0;  // written by name by bosses, clouds and speed zones
    double start = 0;
    double end = 0;
    static FieldList fields() {
        return {{"monsterSpeed", &bankScript::monsterSpeed},
                {"start", &bankScript::start},
                {"end", &bankScript::end}};
    }
    void update() override;
};

}  // namespace tv
