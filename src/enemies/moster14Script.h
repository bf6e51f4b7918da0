// A gunner that stops and sprays a stream of shots at an aim point that runs round the border
// of the play area; its death ends its stage.
#pragma once

#include "game/behaviour.h"

namespace tv {

class moster14Script final : public GameBehaviourOf<moster14Script> {
public:
    int monsterSpeed = 0;
    Template bullet;
    int hp = 0;
    bool reast = true;  // not used: its hp is the scene data's
    Template baozha;
    // mbx, mby (the aim point) are class-level: the blackboard's moster14Script
    float fireRate = 0;
    int bulletpre = 0;  // edge of the aim point: 0 bottom, 1 right, 2 top, 3 left
    int excursion = 1;  // step along the bottom edge
    static FieldList fields() {
        return {{"monsterSpeed", &moster14Script::monsterSpeed},
                {"bullet", &moster14Script::bullet},
                {"hp", &moster14Script::hp},
                {"reast", &moster14Script::reast},
                {"baozha", &moster14Script::baozha},
                {"fireRate", &moster14Script::fireRate},
                {"bulletpre", &moster14Script::bulletpre},
                {"excursion", &moster14Script::excursion}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
