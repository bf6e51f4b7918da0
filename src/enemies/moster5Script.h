// A hovering enemy whose hit points are one pool shared by every entity of the class.
#pragma once

#include "game/behaviour.h"

namespace tv {

class moster5Script final : public GameBehaviourOf<moster5Script> {
public:
    int monsterSpeed = 0;
    Template bullet;  // what it leaves behind when the shared pool runs out
    // hp is class-level: the blackboard's moster5Script.hp
    static FieldList fields() {
        return {{"monsterSpeed", &moster5Script::monsterSpeed}, {"bullet", &moster5Script::bullet}};
    }
    void update() override;
};

}  // namespace tv
