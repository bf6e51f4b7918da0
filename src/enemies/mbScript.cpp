#include "enemies/mbScript.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {
namespace {

// Straight shots live a little above the screen top (y < 30) and within x of +-30.
bool straightShotOut(float x, float y) {
    return y <= kRemoveBelowY || y >= 30.0f || x >= 30.0f || x <= -30.0f;
}

// Both straight shots break on the fighter (costing it a hit point) and on shields.
bool straightShotHit(Blackboard& bb, const Entity& other) {
    if (other.tag == tags::player) {
        --bb.config.hp;
        return true;
    }
    return other.tag == tags::moster2;
}

}  // namespace

void mbScript::update() {
    moveDown(static_cast<float>(bb().mbScript.bulletSpeed) * dt());
    if (straightShotOut(x(), y())) remove();
}

void mbScript::onContact(Entity& other) {
    if (straightShotHit(bb(), other)) remove();
}

void mbFastScript::update() {
    moveDown(static_cast<float>(bulletSpeed) * dt());
    if (straightShotOut(x(), y())) remove();
}

void mbFastScript::onContact(Entity& other) {
    if (straightShotHit(bb(), other)) remove();
}

}  // namespace tv
