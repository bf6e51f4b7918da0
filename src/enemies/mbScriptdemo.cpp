#include "enemies/mbScriptdemo.h"

#include <cmath>

#include "engine/fmath.h"
#include "game/blackboard.h"
#include "game/common.h"

namespace tv {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

using TargetOf = Vec2 (*)(const Blackboard&);

Vec2 fighter(const Blackboard& bb) {
    const BbPlayerScript& f = bb.config.talvon != 0 ? bb.playerScript_two : bb.playerScript;
    return {f.x, f.y};
}
Vec2 standardFighter(const Blackboard& bb) { return {bb.playerScript.x, bb.playerScript.y}; }
Vec2 moster14Aim(const Blackboard& bb) { return {bb.moster14Script.mbx, bb.moster14Script.mby}; }
Vec2 mosterTest1Aim(const Blackboard& bb) { return {bb.mosterTest1.mbx, bb.mosterTest1.mby}; }

// Heading of (deltax, deltay) in [0, 2pi) by the quadrant rule, in single precision. Both
// differences are non-zero here (the guard runs first).
float heading(float deltax, float deltay) {
    const float a = fmath::atan(std::fabs(deltay / deltax));
    if (deltax > 0 && deltay > 0) return a;
    if (deltax < 0 && deltay < 0) return a + kPi;
    if (deltax < 0 && deltay > 0) return kPi - a;
    return kTwoPi - a;
}

// One step of an aimed shot, up to and including its move; returns the heading it flew.
// `offset` shifts the origin on both axes. The zero guard always compares with the standard
// fighter's published position, whatever the target.
float aimedStep(Entity& e, Blackboard& bb, BbShot& cls, float offset, TargetOf target, int& check,
                float& deltax, float& deltay, float dt) {
    cls.x = e.x() + offset;
    cls.y = e.y() + offset;
    if (check == 0) {
        const Vec2 t = target(bb);
        deltax = t.x - cls.x;
        deltay = t.y - cls.y;
        check = 1;
    }
    if (deltax == 0) deltax = bb.playerScript.y < cls.y ? -1e-7f : 1e-7f;
    if (deltay == 0) deltay = bb.playerScript.x < cls.x ? -1e-7f : 1e-7f;
    const float angle = heading(deltax, deltay);
    const float step = static_cast<float>(cls.bulletSpeed) * dt;
    e.translate({step * fmath::cos(angle), 0, 0});
    e.translate({0, step * fmath::sin(angle), 0});
    return angle;
}

// Aimed shots live only inside the screen's height, and within x of +-30.
bool aimedShotOut(float x, float y) {
    return y <= kRemoveBelowY || y >= 20.0f || x <= -30.0f || x >= 30.0f;
}

// Every aimed shot breaks on the fighter, costing it a hit point.
bool hitsFighter(Blackboard& bb, const Entity& other) {
    if (other.tag != tags::player) return false;
    --bb.config.hp;
    return true;
}

}  // namespace

void mbScriptdemo::update() {
    angle = aimedStep(entity(), bb(), bb().mbScriptdemo, 0, fighter, check, deltax, deltay, dt());
    if (aimedShotOut(x(), y())) remove();
}

void mbScriptdemo::onContact(Entity& other) {
    if (hitsFighter(bb(), other) || other.tag == tags::moster2) remove();
}

void mbScriptdemofast::update() {
    angle =
        aimedStep(entity(), bb(), bb().mbScriptdemofast, 0, fighter, check, deltax, deltay, dt());
    if (aimedShotOut(x(), y())) remove();
}

void mbScriptdemofast::onContact(Entity& other) {
    if (hitsFighter(bb(), other) || other.tag == tags::moster2) remove();
}

void mbScriptdemo3::update() {
    aimedStep(entity(), bb(), bb().mbScriptdemo3, 3.0f, standardFighter, check, deltax, deltay,
              dt());
    if (aimedShotOut(x(), y())) remove();
}

void mbScriptdemo3::onContact(Entity& other) {
    if (hitsFighter(bb(), other)) remove();
}

void mbScriptdemo14::update() {
    angle =
        aimedStep(entity(), bb(), bb().mbScriptdemo14, 0, moster14Aim, check, deltax, deltay, dt());
    if (aimedShotOut(x(), y())) remove();
}

void mbScriptdemo14::onContact(Entity& other) {
    if (hitsFighter(bb(), other)) remove();
}

void mbScriptdemo2::update() {
    angle = aimedStep(entity(), bb(), bb().mbScriptdemo2, 0, mosterTest1Aim, check, deltax, deltay,
                      dt());
    if (aimedShotOut(x(), y())) remove();
}

void mbScriptdemo2::onContact(Entity& other) {
    if (hitsFighter(bb(), other)) remove();
}

}  // namespace tv
