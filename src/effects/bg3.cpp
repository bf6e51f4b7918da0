/*
 * Turns its entity on each update; a negative rotate reverses the spin.
 */
#include "effects/bg3.h"

namespace tv {

void bg3::update() { entity().rotateZ(static_cast<float>(rotate) * dt()); }

}  // namespace tv
