// The switched turrets: guns of bosses and elites that fire copies of their shot template at a
// fixed rhythm while their class's fire switch (on the blackboard) is on and they are low
// enough. One class per kind of gun; the shared fire step lives in SwitchedTurret.
#pragma once

#include "game/behaviour.h"
#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

// Fields and fire step of the turrets with a burst counter: `monsterSpeed` (not used), `bullet`,
// [the class-level `bullettrue`], `num`, `fireRate`, then the private `nextFire`.
template <class T>
class SwitchedTurret : public GameBehaviourOf<T> {
public:
    int monsterSpeed = 0;  // not used: a turret rides on the entity it is attached to
    Template bullet;
    int num = 0;  // shots of the current burst
    float fireRate;
    static FieldList fields() {
        return {{"monsterSpeed", &SwitchedTurret::monsterSpeed},
                {"bullet", &SwitchedTurret::bullet},
                {"num", &SwitchedTurret::num},
                {"fireRate", &SwitchedTurret::fireRate}};
    }
    // The fighter ramming a turret costs it a hit point; nothing damages the turret.
    void onContact(Entity& other) override {
        if (other.tag == tags::player) --this->bb().config.hp;
    }

protected:
    explicit SwitchedTurret(float rate) : fireRate(rate) {}
    // Fires (and counts the shot in `num`) when at or below `limit`, due and switched on. The
    // interval is the one standing before this frame's burst rule changes it.
    void fireStep(float limit, const BbSwitch& sw) {
        if (this->y() > limit) return;
        const float now = this->clock();
        if (!(now > nextFire) || !sw.bullettrue) return;
        nextFire = now + fireRate;
        this->spawn(bullet);
        ++num;
    }
    float nextFire = 0;
};

class boss1paotong final : public SwitchedTurret<boss1paotong> {
public:
    boss1paotong() : SwitchedTurret(0.2f) {}
    void update() override;
};

class boss1paotonggenzong final : public SwitchedTurret<boss1paotonggenzong> {
public:
    boss1paotonggenzong() : SwitchedTurret(1.5f) {}
    void update() override;
};

class bossfpaotong final : public SwitchedTurret<bossfpaotong> {
public:
    bossfpaotong() : SwitchedTurret(0.2f) {}
    void update() override;
};

class bossfpaotonggenzong final : public SwitchedTurret<bossfpaotonggenzong> {
public:
    bossfpaotonggenzong() : SwitchedTurret(1.5f) {}
    void update() override;
};

class bossfpaotonggenzong2 final : public SwitchedTurret<bossfpaotonggenzong2> {
public:
    bossfpaotonggenzong2() : SwitchedTurret(1.5f) {}
    void update() override;
};

class j2bpaotong final : public SwitchedTurret<j2bpaotong> {
public:
    j2bpaotong() : SwitchedTurret(0.2f) {}
    void update() override;
};

class j2paotong final : public SwitchedTurret<j2paotong> {
public:
    j2paotong() : SwitchedTurret(0.2f) {}
    void update() override;
};

// Turns as it fires, faster the lower it is, so its shots fan out.
class j3bpaotong final : public SwitchedTurret<j3bpaotong> {
public:
    j3bpaotong() : SwitchedTurret(0.2f) {}
    void update() override;
};

class paotongzhixian3 final : public SwitchedTurret<paotongzhixian3> {
public:
    paotongzhixian3() : SwitchedTurret(0.2f) {}
    void update() override;
};

class paotongzhixian4 final : public SwitchedTurret<paotongzhixian4> {
public:
    paotongzhixian4() : SwitchedTurret(0.2f) {}
    void update() override;
};

class paotongzhixian5 final : public SwitchedTurret<paotongzhixian5> {
public:
    paotongzhixian5() : SwitchedTurret(0.5f) {}
    void update() override;
};

class paotongzhixian6 final : public SwitchedTurret<paotongzhixian6> {
public:
    paotongzhixian6() : SwitchedTurret(0.5f) {}
    void update() override;
};

// The turrets without a burst counter.

class paotong2b final : public GameBehaviourOf<paotong2b> {
public:
    int monsterSpeed = 0;  // not used
    Template bullet;
    int fireRate = 1;  // whole seconds
    static FieldList fields() {
        return {{"monsterSpeed", &paotong2b::monsterSpeed},
                {"bullet", &paotong2b::bullet},
                {"fireRate", &paotong2b::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

class paotongzhixian final : public GameBehaviourOf<paotongzhixian> {
public:
    int monsterSpeed = 0;  // not used
    Template bullet;
    int hp = 0;            // held at 0: it cannot be shot down
    EntityRef tempBullet;  // the last shot it fired
    int fireRate = 1;      // whole seconds
    static FieldList fields() {
        return {{"monsterSpeed", &paotongzhixian::monsterSpeed},
                {"bullet", &paotongzhixian::bullet},
                {"hp", &paotongzhixian::hp},
                {"tempBullet", &paotongzhixian::tempBullet},
                {"fireRate", &paotongzhixian::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

class ptS final : public GameBehaviourOf<ptS> {
public:
    int monsterSpeed = 0;  // not used
    Template bullet;
    float fireRate = 0.4f;
    static FieldList fields() {
        return {{"monsterSpeed", &ptS::monsterSpeed},
                {"bullet", &ptS::bullet},
                {"fireRate", &ptS::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

class ptshitou final : public GameBehaviourOf<ptshitou> {
public:
    int monsterSpeed = 0;  // not used
    Template bullet;
    float fireRate = 0.5f;
    static FieldList fields() {
        return {{"monsterSpeed", &ptshitou::monsterSpeed},
                {"bullet", &ptshitou::bullet},
                {"fireRate", &ptshitou::fireRate}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
