// Game time: the scaled clock since the program started, the scaled time since the scene loaded,
// the scaled frame time and the global time scale.
#pragma once

#include <cstdint>

namespace tv {

class Clock {
public:
    // Starts a frame of `realDt` seconds of real time.
    void advance(float realDt) {
        realDt_ = realDt;
        const float step = realDt * timeScale;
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
        time_ = runBase_ + static_cast<double>(runFrames_) * step;
        sceneTime_ = sceneRunBase_ + static_cast<double>(runFrames_) * step;
        realTime_ += realDt;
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
