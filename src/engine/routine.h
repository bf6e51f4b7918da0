// Timed routines: C++20 coroutines bound to an entity. `co_await wait(3.0f)` suspends for three
// seconds of the scaled clock; the scheduler resumes due routines after the frame's per-frame work.
#pragma once

#include <coroutine>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/lowest_first.h"

namespace tv {

class Scheduler;

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
        // Routine frames come and go by the thousand; recycle them instead of asking malloc.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

// Awaitable: resume once the clock has advanced by `seconds` (at the earliest in the next frame).
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline Wait wait(float seconds) { return Wait{seconds}; }
// Resume in the next frame's routine phase.
inline Wait nextFrame() { return Wait{0.0}; }

// Owns every running routine. Routines waiting on the same due time resume in the order they
// were started. Each routine belongs to an owner (an entity slot) and ends with it.
class Scheduler {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler() { clear(); }

    // Runs the routine's first step now; if it then waits, keeps it. `ownerHead` is the owner's
    // list head (kNone when empty), updated in place.
    void start(Routine r, std::uint32_t& ownerHead);
    // Resumes every routine whose wait has run out by `clock`, in due order then start order.
    void runDue(double clock);
    // Ends every routine of an owner.
    void endAll(std::uint32_t& ownerHead);
    // Ends every routine.
    void clear();
    // Called at the start of each frame: waits begun from here on are first checked next frame.
    void beginFrame(double clock) {
        ++frame_;
        clock_ = clock;
    }

    std::size_t pending() const { return live_; }
    double clock() const { return clock_; }

    // Used by Wait.
    void schedule(std::uint32_t slot, double seconds);

private:
    struct Slot {
        Routine::Handle handle;
        std::uint64_t startSeq = 0;
        std::uint32_t* head = nullptr;
        std::uint32_t prev = kNone, next = kNone;
        std::uint32_t gen = 0;  // odd while in use
    };
    struct Entry {
        double due;
        std::uint64_t seq;
        std::uint64_t frame;
        std::uint32_t slot;
        std::uint32_t gen;
        void* address;  // the routine's frame, to fetch it from memory ahead of its turn
    };
    static bool later(const Entry& a, const Entry& b) {
        if (a.due != b.due) return a.due > b.due;
        return a.seq > b.seq;
    }
    // Waits of one length end in the order they began (the clock never runs backwards), so
    // each common length gets a plain FIFO; other lengths share a heap.
    struct Queue {
        double seconds;
        std::vector<Entry> items;
        std::size_t head = 0;
        bool empty() const { return head == items.size(); }
    };
    static constexpr std::size_t kMaxQueues = 16;
    void resume(std::uint32_t slot);
    void release(std::uint32_t slot);
    bool live(const Entry& e) const { return slots_[e.slot].gen == e.gen; }

    std::vector<Slot> slots_;
    LowestFirst free_;  // slots, lowest first: slot order follows start order
    std::vector<Queue> queues_;
    std::size_t lastQueue_ = 0;
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_;
    std::uint64_t nextSeq_ = 0;
    std::uint64_t frame_ = 0;
    double clock_ = 0;
    std::size_t live_ = 0;
    std::uint64_t ended_ = 0;  // counts endAll() and clear() calls
};

}  // namespace tv
