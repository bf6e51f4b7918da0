#include "effects/MX.h"

namespace tv {

namespace {
constexpr float kInView = 25.0f;
constexpr float kApproachSpeed = 10.0f;
constexpr float kRemoveAtY = -30.0f;
}  // namespace

void MX::update() {
    const float speed = monsterSpeed;
    const float d = dt();
    if (y() > kInView) moveDown(kApproachSpeed * d);
    // measured again: the frame that crosses into view makes both moves
    if (y() <= kInView) moveDown(speed * d);
    if (y() <= kRemoveAtY) remove();
}

}  // namespace tv
