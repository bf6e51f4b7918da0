#include "enemies/turrets.h"

namespace tv {
namespace {

// Fire step of the turrets without a burst counter.
bool turretDue(float y, float limit, float clock, float& nextFire, float fireRate,
               const BbSwitch& sw) {
    if (y > limit || !(clock > nextFire) || !sw.bullettrue) return false;
    nextFire = clock + fireRate;
    return true;
}

void hurtFighterOnTouch(Blackboard& bb, const Entity& other) {
    if (other.tag == tags::player) --bb.config.hp;
}

}  // namespace

// Bursts of four 0.2 s apart, then 3 s of quiet.
void boss1paotong::update() {
    fireStep(17.7f, bb().boss1paotong);
    if (num >= 3) fireRate = 3;
    if (num >= 4) {
        num = 0;
        fireRate = 0.2f;
    }
}

void boss1paotonggenzong::update() { fireStep(17.7f, bb().boss1paotonggenzong); }

void bossfpaotong::update() { fireStep(25.0f, bb().bossfpaotong); }

void bossfpaotonggenzong::update() { fireStep(20.0f, bb().bossfpaotonggenzong); }

void bossfpaotonggenzong2::update() { fireStep(20.0f, bb().bossfpaotonggenzong2); }

// Bursts of five 0.2 s apart, then 1 s.
void j2bpaotong::update() {
    fireStep(17.7f, bb().j2bpaotong);
    if (num == 5) {
        num = 0;
        fireRate = 0.2f;
    } else if (num == 4) {
        fireRate = 1;
    }
}

// Bursts of three 0.2 s apart, then 1 s.
void j2paotong::update() {
    fireStep(17.7f, bb().j2paotong);
    if (num == 3) {
        num = 0;
        fireRate = 0.2f;
    } else if (num == 2) {
        fireRate = 1;
    }
}

void j3bpaotong::update() {
    fireStep(17.7f, bb().j3bpaotong);
    const float h = y();
    float rate = 0;  // degrees per second; the bands between are still
    if (h > 9.0f && h <= 17.0f) rate = 30;
    else if (h > 4.0f && h <= 8.0f) rate = 50;
    else if (h <= 3.0f) rate = 70;
    if (rate != 0) entity().rotateZ(rate * dt());
}

// Bursts of five 0.2 s apart, then 2 s.
void paotongzhixian3::update() {
    fireStep(17.7f, bb().paotongzhixian3);
    if (num >= 4) fireRate = 2;
    if (num >= 5) {
        num = 0;
        fireRate = 0.2f;
    }
}

// The first burst keeps the starting 0.2 s spacing; every later one is 0.05 s apart with
// 0.15 s between bursts.
void paotongzhixian4::update() {
    fireStep(17.7f, bb().paotongzhixian4);
    if (num >= 4) fireRate = 0.15f;
    if (num >= 5) {
        num = 0;
        fireRate = 0.05f;
    }
}

// Bursts of five 0.5 s apart, then 2 s.
void paotongzhixian5::update() {
    fireStep(17.7f, bb().paotongzhixian5);
    if (num >= 4) fireRate = 2;
    if (num >= 5) {
        num = 0;
        fireRate = 0.5f;
    }
}

void paotongzhixian6::update() {
    fireStep(17.7f, bb().paotongzhixian6);
    if (num >= 4) fireRate = 2;
    if (num >= 5) {
        num = 0;
        fireRate = 0.5f;
    }
}

void paotong2b::update() {
    if (turretDue(y(), 17.7f, clock(), nextFire, static_cast<float>(fireRate), bb().paotong2b))
        spawn(bullet);
}

void paotong2b::onContact(Entity& other) { hurtFighterOnTouch(bb(), other); }

void paotongzhixian::update() {
    hp = 0;
    if (turretDue(y(), 17.7f, clock(), nextFire, static_cast<float>(fireRate),
                  bb().paotongzhixian)) {
        Entity* shot = spawn(bullet);
        tempBullet = shot ? shot->ref() : EntityRef{};
    }
}

void paotongzhixian::onContact(Entity& other) { hurtFighterOnTouch(bb(), other); }

void ptS::update() {
    if (turretDue(y(), 17.7f, clock(), nextFire, fireRate, bb().ptS)) spawn(bullet);
}

void ptS::onContact(Entity& other) { hurtFighterOnTouch(bb(), other); }

void ptshitou::update() {
    if (turretDue(y(), 17.7f, clock(), nextFire, fireRate, bb().ptshitou)) spawn(bullet);
}

void ptshitou::onContact(Entity& other) { hurtFighterOnTouch(bb(), other); }

}  // namespace tv
