/*
 * Makes pictures on a small pool of threads. run() queues a function with a shared job, work()
 * runs it on a worker, and finish() stores the result and wakes whoever blocks in wait() or
 * take(). The pool's mutex guards the queue and count; each job locks its own.
 */
#include "platform/sdl/picture_workers.h"

#include <algorithm>
#include <utility>

namespace tv::sdl {

bool PictureJob::done() const {
    std::lock_guard lk(m_);
    return done_;
}

// The reference outlasts the lock: it is good only while the job lives and take() has not moved
// the picture out.
const Picture& PictureJob::wait() const {
    std::unique_lock lk(m_);
    cv_.wait(lk, [&] { return done_; });
    return picture_;
}

void PictureJob::finish(Picture p) {
    {
        std::lock_guard lk(m_);
        picture_ = std::move(p);
        done_ = true;
    }
    cv_.notify_all();
}

Picture PictureJob::take() {
    std::unique_lock lk(m_);
    cv_.wait(lk, [&] { return done_; });
    return std::move(picture_);
}

PictureWorkers::PictureWorkers(int threads) : most_(std::max(1, threads)) {}

PictureWorkers::~PictureWorkers() {
    std::deque<Task> left;
    {
        std::lock_guard lk(m_);
        stop_ = true;
        left.swap(queue_);
    }
    cv_.notify_all();
    // finished empty, so that a running job waiting for one of them (a copy of a picture still
    // queued) ends too
    for (Task& t : left) t.job->finish({});
    for (std::thread& t : threads_) t.join();
}

int PictureWorkers::defaultThreads() {
    // A count of 0 (unknown) is raised to 1 first, or the unsigned subtraction would wrap round
    // and give 4. One core gives 1 thread, 4 give 3, 16 give 4.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp(cores - 1, 1u, 4u));
}

std::shared_ptr<PictureJob> PictureWorkers::run(Make make) {
    auto job = std::make_shared<PictureJob>();
    {
        std::lock_guard lk(m_);
        queue_.push_back({job, std::move(make)});
        // Running jobs count too, so a second job queued while the only thread is busy starts
        // another if `most_` allows.
        ++pending_;
        // a thread more while there is more work queued than threads, up to the most
        if (static_cast<int>(threads_.size()) < most_ &&
            static_cast<int>(threads_.size()) < pending_)
            threads_.emplace_back(&PictureWorkers::work, this);
    }
    cv_.notify_one();
    return job;
}

int PictureWorkers::pending() const {
    std::lock_guard lk(m_);
    return pending_;
}

void PictureWorkers::work() {
    for (;;) {
        Task t;
        {
            std::unique_lock lk(m_);
            cv_.wait(lk, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            t = std::move(queue_.front());
            queue_.pop_front();
        }
        // Made with the pool unlocked, so run() is not held up; pending() drops only after the job
        // is done.
        t.job->finish(t.job->wanted() ? t.make() : Picture{});
        std::lock_guard lk(m_);
        --pending_;
    }
}

}  // namespace tv::sdl
