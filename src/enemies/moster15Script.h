// A gunner that slows to a crawl when it opens fire; it soaks up shots without dying.
#pragma once

#include "game/behaviour.h"

namespace tv {

class moster15Script final : public GameBehaviourOf<moster15Script> {
public:
    int monsterSpeed = 0;
    Template bullet;
    int hp = 0;  // counts ordinary hits; nothing reads the count
    int fireRate = 1;
    static FieldList fields() {
        return {{"monsterSpeed", &moster15Script::monsterSpeed},
                {"bullet", &moster15Script::bullet},
                {"hp", &moster15Script::hp},
                {"fireRate", &moster15Script::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
