/*
 * Rotates its entity in steps scaled by frame time, whatever the frame rate.
 */
#include "effects/Xza.h"

namespace tv {

namespace {
constexpr float kInView = 25.0f;
}  // namespace

void Xza::update() {
    if (entity().y() <= kInView) entity().rotateZ(x * dt());
}

}  // namespace tv
