// Frame pacing: how many fixed 1/60 s logic steps a rendered frame runs, from the real time that
// passed, whatever the display's refresh rate; and when to present, by the renderer's wait for
// the display where it really waits, else by a timer of our own.
#pragma once

namespace tv::sdl {

class FramePacer {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxCatchUp = 3;

    // Adds `elapsed` seconds of real time and returns the steps due now. After a stall it runs at
    // most kMaxCatchUp steps and drops the rest of the backlog.
    int advance(double elapsed);
    // Real time owed to the next step, 0 .. kStep.
    double backlog() const { return owed_; }

private:
    double owed_ = 0;
};

// Seconds a rendered frame should last for a target frame rate (-1 or 0: the platform's 60).
double frameSeconds(int targetFrameRate);

// Decides when each frame begins. A renderer's claim of vsync is only believed while its presents
// come no faster than the display refreshes and are seen waiting for it: SDL's software renderer
// claims it and returns at once, which would draw a thousand frames a second (or, on a busy
// machine, as many as it can). Once found false it is not believed again;
// frames then begin at absolute deadlines one frame period apart (no drift, no spin). The period
// is the longer of the display's refresh and the game's target frame rate, so a 120 or 144 Hz
// display still gets 60 frames of 60 logic steps a second.
class PresentPacer {
public:
    // Presents judged at a time: the renderer's wait is trusted while they come at least nine
    // tenths of a refresh apart and spend a quarter of a refresh waiting, on average.
    static constexpr int kWindow = 16;

    // displayHz 0: not known (60 is assumed).
    PresentPacer(bool vsyncClaimed, int displayHz, int targetFrameRate);

    void setDisplayHz(int hz);
    void setTargetFrameRate(int fps);
    // A present was asked for at `before` and returned at `after` (seconds of monotonicSeconds()).
    void presented(double before, double after);
    // When the next frame should begin (at or before `now`: at once). Call once per frame, after
    // presented().
    double nextFrameAt(double now);

    // Whether frames wait for our timer (false while the renderer's wait is trusted).
    bool timed() const { return !vsyncTrusted_ || displayPeriod_ < framePeriod_ * 0.9; }
    double period() const;
    // Whether the renderer claimed vsync and its presents showed it does not wait.
    bool distrusted() const { return vsyncClaimed_ && !vsyncTrusted_; }

private:
    bool vsyncClaimed_, vsyncTrusted_;
    double displayPeriod_, framePeriod_;
    double windowStart_ = -1, deadline_ = -1, waited_ = 0;
    int judged_ = 0;
};

// The monotonic clock the pacer works in, in seconds.
double monotonicSeconds();
// Sleeps until `deadline` on that clock (returns at once when it has passed).
void sleepUntil(double deadline);

}  // namespace tv::sdl
