// Game time: the scaled clock since the program started, the scaled time since the scene loaded,
// the scaled frame time and the global time scale.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tv {

// Bounds that keep the clock inside what its whole-second counters (32-bit ints) hold for any
// input: a time scale from 0 to 100, a scaled step of at most 1000 s, and a clock that stops at
// 2^30 s (34 years) instead of running on.
constexpr float kMaxTimeScale = 100;
constexpr float kMaxScaledStep = 1000;
constexpr double kMaxClockSeconds = 1073741824.0;

class Clock {
public:
    // Starts a frame of `realDt` seconds of real time.
    void advance(float realDt) {
        realDt_ = realDt;
        // written so that NaN lands on 0
        const float scale = timeScale > 0 ? std::min(timeScale, kMaxTimeScale) : 0.0f;
        const float scaled = realDt * scale;
        const float step = scaled > 0 ? std::min(scaled, kMaxScaledStep) : 0.0f;
        dt_ = step;
        // Sum runs of equal steps by multiplication, so a constant frame time gives exactly
        // frames x step instead of an accumulated rounding error.
        if (step != runStep_) {
            runBase_ = time_;
            sceneRunBase_ = sceneTime_;
            runFrames_ = 0;
            runStep_ = step;
        }
        ++runFrames_;
        time_ = std::min(runBase_ + static_cast<double>(runFrames_) * step, kMaxClockSeconds);
        sceneTime_ =
            std::min(sceneRunBase_ + static_cast<double>(runFrames_) * step, kMaxClockSeconds);
        if (realDt > 0) realTime_ = std::min(realTime_ + realDt, kMaxClockSeconds);
        ++frame_;
    }
    void sceneLoaded() {
        sceneTime_ = 0;
        sceneRunBase_ = -static_cast<double>(runFrames_) * runStep_;
    }

    double time() const { return time_; }
    double sceneTime() const { return sceneTime_; }
    float dt() const { return dt_; }
    float realDt() const { return realDt_; }
    double realTime() const { return realTime_; }
    std::uint64_t frame() const { return frame_; }

    float timeScale = 1;
    int targetFrameRate = -1;  // -1: the platform's default

private:
    double time_ = 0, sceneTime_ = 0, realTime_ = 0;
    double runBase_ = 0, sceneRunBase_ = 0;
    std::int64_t runFrames_ = 0;
    float runStep_ = -1;
    float dt_ = 0, realDt_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace tv
