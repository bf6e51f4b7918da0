// A black cloud that halts itself and its background mid-screen; touched there, it vanishes and
// switches the stage music.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class yunkezuanhei final : public GameBehaviourOf<yunkezuanhei> {
public:
    int monsterSpeed = 0;
    bool coll = false;
    EntityRef target;    // the background strip it stops
    std::string music2;  // the music it switches to
    static FieldList fields() {
        return {{"monsterSpeed", &yunkezuanhei::monsterSpeed},
                {"coll", &yunkezuanhei::coll},
                {"target", &yunkezuanhei::target},
                {"music2", &yunkezuanhei::music2, FieldType::Sound}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    void disappear();
    bool warned_ = false;
};

}  // namespace tv
