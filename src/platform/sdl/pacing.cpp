#include "platform/sdl/pacing.h"

#include <cmath>

namespace tv::sdl {

int FramePacer::advance(double elapsed) {
    if (!(elapsed > 0) || !std::isfinite(elapsed)) return 0;
    // A display at 60 Hz hands frames a little early or late; counting that jitter exactly would
    // run 0 or 2 steps in some frames and stutter, so a frame close to one step counts as one.
    if (std::fabs(elapsed - kStep) < kStep * 0.05) elapsed = kStep;
    owed_ += elapsed;
    int steps = static_cast<int>(std::floor(owed_ / kStep + 1e-9));
    if (steps > kMaxCatchUp) {
        owed_ = std::fmod(owed_, kStep);
        return kMaxCatchUp;
    }
    owed_ -= steps * kStep;
    if (owed_ < 0) owed_ = 0;
    return steps;
}

double frameSeconds(int targetFrameRate) {
    return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
}

}  // namespace tv::sdl
