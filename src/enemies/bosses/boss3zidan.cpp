/*
 * Brings the shot in at a fixed 10 units per second, then moves it by its own two speeds, which
 * contacts reverse and shrink until it leaves the bounds or hits `dashixia`.
 */
#include "enemies/bosses/boss3zidan.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

namespace {
// Negative to reverse, under 1 in size to lose speed: 10 becomes -9.9, then 9.801 at the next
// bounce.
constexpr float kBounceKeeps = -0.99f;
}

void boss3zidan::update() {
    const float sx = monsterSpeed_x;
    const float sy = monsterSpeed_y;
    if (y() > 20.0f) moveDown(10.0f * dt());
    if (y() <= 20.0f) {
        // Latched because a shot still entering may also be above 21, and the top test below must
        // not remove that one.
        scr = true;
        translate(sx * dt(), 0);
        moveDown(sy * dt());
    }
    const float px = x(), py = y();
    // once inside, rising back to 21 means it bounced out of the top
    if (py <= kRemoveBelowY || py >= 30.0f || px >= 30.0f || px <= -30.0f || (scr && py >= 21.0f))
        remove();
}

void boss3zidan::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
    else if (other.tag == tags::tanup) monsterSpeed_y *= kBounceKeeps;
    else if (other.tag == tags::tanleft || other.tag == tags::shitou)
        monsterSpeed_x *= kBounceKeeps;
    else if (other.tag == tags::dashixia) {
        spawn(baozha);
        remove();
    }
}

}  // namespace tv
