// Frame pacing: how many fixed 1/60 s logic steps a rendered frame runs, from the real time that
// passed, whatever the display's refresh rate.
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

}  // namespace tv::sdl
