#include "platform/sdl/pacing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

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

namespace {
double periodOf(int hz) { return 1.0 / (hz > 0 ? hz : 60); }
}  // namespace

PresentPacer::PresentPacer(bool vsyncClaimed, int displayHz, int targetFrameRate)
    : vsyncClaimed_(vsyncClaimed),
      vsyncTrusted_(vsyncClaimed),
      displayPeriod_(periodOf(displayHz)),
      framePeriod_(frameSeconds(targetFrameRate)) {}

void PresentPacer::setDisplayHz(int hz) {
    const double p = periodOf(hz);
    if (p == displayPeriod_) return;
    displayPeriod_ = p;
    windowStart_ = -1;  // judged afresh against the new refresh
}

void PresentPacer::setTargetFrameRate(int fps) { framePeriod_ = frameSeconds(fps); }

double PresentPacer::period() const { return std::max(framePeriod_, displayPeriod_); }

void PresentPacer::presented(double before, double after) {
    if (!vsyncTrusted_) return;
    if (windowStart_ < 0) {
        windowStart_ = after;
        judged_ = 0;
        waited_ = 0;
        return;
    }
    waited_ += std::max(0.0, after - before);
    if (++judged_ < kWindow) return;
    // A wait for the display cannot show more pictures than the display does, and it is seen as
    // time spent inside the present. Frames that are merely slow (a busy machine, a debug build)
    // come a refresh apart too, but do not wait.
    if ((after - windowStart_) / kWindow < displayPeriod_ * 0.9 ||
        waited_ / kWindow < displayPeriod_ * 0.25) {
        vsyncTrusted_ = false;
        deadline_ = -1;
    }
    windowStart_ = after;
    judged_ = 0;
    waited_ = 0;
}

double PresentPacer::nextFrameAt(double now) {
    if (!timed()) {
        deadline_ = -1;
        return now;
    }
    const double p = period();
    if (deadline_ < 0) deadline_ = now;
    deadline_ += p;
    // more than a frame late (a stall, a dragged window): start afresh rather than rush
    if (deadline_ < now - p) deadline_ = now;
    return deadline_;
}

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleepUntil(double deadline) {
    if (!(deadline > monotonicSeconds())) return;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(std::floor(deadline));
    ts.tv_nsec = static_cast<long>((deadline - std::floor(deadline)) * 1e9);
    if (ts.tv_nsec >= 1000000000L) {
        ++ts.tv_sec;
        ts.tv_nsec -= 1000000000L;
    }
    // an absolute deadline: a wake-up that comes late does not push the next frame later
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace tv::sdl
