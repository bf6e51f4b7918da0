#include "enemies/bosses/boss1Script.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

namespace {
constexpr float kEdgeX = 17.0f;

// The speed a hit-point band sets; the gaps between bands keep the current speed.
int bandSpeed(int hp, int current) {
    if (hp >= 76 && hp <= 99) return 10;
    if (hp >= 51 && hp <= 73) return -10;
    if (hp >= 26 && hp <= 48) return 30;
    if (hp >= 2 && hp <= 23) return -30;
    return current;
}
}  // namespace

void boss1Script::update() {
    if (y() >= 10.0f) moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 10.0f) {
        translate(-static_cast<float>(monsterSpeed) * dt(), 0);
        Vec3 p = position();
        if (p.x < -kEdgeX) {
            p.x = -kEdgeX;
            entity().setPosition(p);
            monsterSpeed = -monsterSpeed;
        }
        if (p.x > kEdgeX) {
            p.x = kEdgeX;
            entity().setPosition(p);
            monsterSpeed = -monsterSpeed;
        }
    }
    if (fireDue(clock(), nextFire, fireRate, 1)) {
        spawn(bullet);
        spawn(bullet2);
        spawn(bullet3);
    }
    // written every frame, so inside a band an edge reversal lasts one frame and the boss stays
    // pressed against that edge
    monsterSpeed = bandSpeed(bb().boss1Script.hp, monsterSpeed);
    if (bb().boss1Script.hp < 0) remove();
}

void boss1Script::onContact(Entity& other) {
    // its hit points fall only through the fighter's shots on entities tagged "boss"
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
