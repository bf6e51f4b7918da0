// A few threads that make pictures (drawn from the art, read from the disk cache, resampled or
// turned) while the game's thread goes on drawing frames; the game's thread collects each result
// when a frame first needs it. Work is taken in the order it was given.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/assets.h"

namespace tv::sdl {

// One picture being made: empty (width 0) when it was not worth making or it was let go.
class PictureJob {
public:
    bool done() const;
    // Until it is made (at once when it is).
    const Picture& wait() const;
    // Whether anyone still wants it: one not wanted when its turn comes is not made.
    void letGo() { wanted_ = false; }
    bool wanted() const { return wanted_; }
    void finish(Picture p);
    Picture take();  // the result, once done(), moved out

private:
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> wanted_{true};
    Picture picture_;
};

class PictureWorkers {
public:
    using Make = std::function<Picture()>;
    // `threads` at most; they start with the first job.
    explicit PictureWorkers(int threads);
    ~PictureWorkers();
    PictureWorkers(const PictureWorkers&) = delete;
    PictureWorkers& operator=(const PictureWorkers&) = delete;

    // `make` runs on a worker (a job let go first finishes empty without running it).
    std::shared_ptr<PictureJob> run(Make make);
    // Jobs given and not yet finished.
    int pending() const;
    // The threads for this machine: one core is left for the game's thread.
    static int defaultThreads();

private:
    struct Task {
        std::shared_ptr<PictureJob> job;
        Make make;
    };
    void work();

    int most_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<Task> queue_;
    int pending_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tv::sdl
