// Gun emplacements that ride the ground scroll on class-level speeds (the blackboard's paolp and
// paolp35): paolp fires on its own clock without any switch, paolp35 only travels.
#pragma once

#include "game/behaviour.h"

namespace tv {

class paolp final : public GameBehaviourOf<paolp> {
public:
    // monsterSpeed is class-level
    Template bullet;
    int hp = 0;
    bool reast = true;  // not used: hp is the scene data's
    Template baozha;
    int fireRate = 2;  // whole seconds
    static FieldList fields() {
        return {{"bullet", &paolp::bullet},
                {"hp", &paolp::hp},
                {"reast", &paolp::reast},
                {"baozha", &paolp::baozha},
                {"fireRate", &paolp::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

class paolp35 final : public GameBehaviourOf<paolp35> {
public:
    // monsterSpeed and outSpeed are class-level
    Template bullet;  // not used: it never fires
    int hp = 0;
    bool reast = true;  // not used
    Template baozha;
    int screen = 0;    // height below which it travels at monsterSpeed instead of outSpeed
    int dis = 0;       // height at which it leaves
    int fireRate = 2;  // not used
    static FieldList fields() {
        return {{"bullet", &paolp35::bullet},    {"hp", &paolp35::hp},
                {"reast", &paolp35::reast},      {"baozha", &paolp35::baozha},
                {"screen", &paolp35::screen},    {"dis", &paolp35::dis},
                {"fireRate", &paolp35::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;  // not used
};

}  // namespace tv
