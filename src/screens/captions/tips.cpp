#include "screens/captions/tips.h"

namespace tv {

namespace {
constexpr float kRestLine = 0.84f;  // where the banner waits
constexpr float kTopEdge = 1.0f;
constexpr double kRiseSpeed = -0.2;
}  // namespace

void tips::update() {
    moveDown(static_cast<float>(monsterSpeed * static_cast<double>(dt())));
    // Only a frame spent at the line notes the clock; any other frame compares 0, so a
    // banner with a positive `app` keeps whatever speed it has until it reaches the line.
    float noted = 0;
    if (y() <= kRestLine) {
        monsterSpeed = 0;
        noted = clock();
    }
    if (noted >= static_cast<float>(app)) monsterSpeed = kRiseSpeed;
    if (y() >= kTopEdge) remove();
}

}  // namespace tv
