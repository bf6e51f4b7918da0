#include "engine/routine.h"

#include <algorithm>
#include <cassert>

namespace tv {

namespace {
// Frame times are sums of float steps; a wait that should end exactly on a frame must not slip
// to the next one by a rounding error.
constexpr double kDueSlack = 1e-7;
constexpr std::size_t kAhead = 16;
}  // namespace

namespace {

// Free lists of routine frames by size class (64-byte steps up to 1 KiB), reused first freed,
// first used: routines mostly end in the order they began, so frames stay in address order and
// a long queue of pending routines is walked through memory mostly forwards. Only memory is
// recycled here; nothing of the game's state.
struct FramePool {
    static constexpr std::size_t kStep = 64, kClasses = 16;
    struct Fifo {
        std::vector<void*> items;
        std::size_t head = 0;
    };
    Fifo free[kClasses];
    ~FramePool() {
        for (auto& list : free)
            for (std::size_t i = list.head; i < list.items.size(); ++i) ::operator delete(list.items[i]);
    }
};
thread_local FramePool framePool;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = (size + FramePool::kStep - 1) / FramePool::kStep;
    if (c < FramePool::kClasses) {
        auto& list = framePool.free[c];
        if (list.head < list.items.size()) {
            void* p = list.items[list.head++];
            if (list.head == list.items.size()) list.items.clear(), list.head = 0;
            return p;
        }
        return ::operator new(c * FramePool::kStep);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t c = (size + FramePool::kStep - 1) / FramePool::kStep;
    if (c < FramePool::kClasses) {
        auto& list = framePool.free[c];
        if (list.head > 4096 && list.head * 2 > list.items.size()) {
            list.items.erase(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(list.head));
            list.head = 0;
        }
        list.items.push_back(p);
        return;
    }
    ::operator delete(p);
}

void Wait::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->schedule(h.promise().slot, seconds);
}

void Scheduler::start(Routine r, std::uint32_t& ownerHead) {
    Routine::Handle h = r.release();
    if (!h) return;
    std::uint32_t slot;
    if (freeHead_ < free_.size()) {
        // first freed, first reused: slots stay in start order, so the due queues walk
        // the slot table mostly forwards
        slot = free_[freeHead_++];
        if (freeHead_ == free_.size()) free_.clear(), freeHead_ = 0;
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.handle = h;
    s.startSeq = nextSeq_++;
    s.inUse = true;
    s.head = &ownerHead;
    s.prev = kNone;
    s.next = ownerHead;
    if (ownerHead != kNone) slots_[ownerHead].prev = slot;
    ownerHead = slot;
    ++live_;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    resume(slot);
}

void Scheduler::schedule(std::uint32_t slot, double seconds) {
    const Slot& s = slots_[slot];
    const Entry e{clock_ + seconds, s.startSeq, frame_, slot, s.gen, s.handle.address()};
    if (lastQueue_ < queues_.size() && queues_[lastQueue_].seconds == seconds) {
        queues_[lastQueue_].items.push_back(e);
        return;
    }
    for (std::size_t i = 0; i < queues_.size(); ++i)
        if (queues_[i].seconds == seconds) {
            lastQueue_ = i;
            queues_[i].items.push_back(e);
            return;
        }
    if (queues_.size() < kMaxQueues) {
        lastQueue_ = queues_.size();
        queues_.push_back(Queue{seconds, {e}, 0});
        return;
    }
    for (std::size_t i = 0; i < queues_.size(); ++i)
        if (queues_[i].empty()) {  // a length no longer in use gives its queue up
            lastQueue_ = i;
            queues_[i].seconds = seconds;
            queues_[i].items.clear();
            queues_[i].head = 0;
            queues_[i].items.push_back(e);
            return;
        }
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::resume(std::uint32_t slot) {
    Routine::Handle h = slots_[slot].handle;
    h.resume();
    // slots_ may have grown during the step; index again
    if (h.done()) release(slot);
}

void Scheduler::release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    assert(s.inUse);
    if (s.prev != kNone) slots_[s.prev].next = s.next;
    else *s.head = s.next;
    if (s.next != kNone) slots_[s.next].prev = s.prev;
    Routine::Handle h = s.handle;
    s.handle = {};
    s.inUse = false;
    s.head = nullptr;
    ++s.gen;
    if (freeHead_ > 4096 && freeHead_ * 2 > free_.size()) {
        free_.erase(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(freeHead_));
        freeHead_ = 0;
    }
    free_.push_back(slot);
    --live_;
    h.destroy();
}

void Scheduler::runDue(double clock) {
    clock_ = clock;
    const double limit = clock + kDueSlack;
    for (;;) {
        // the earliest (due, start order) among the FIFO heads and the heap's top
        const Entry* best = nullptr;
        Queue* from = nullptr;
        for (Queue& q : queues_) {
            while (!q.empty() && !live(q.items[q.head])) ++q.head;  // ended meanwhile
            if (q.empty()) continue;
            const Entry& h = q.items[q.head];
            // a wait begun this frame is first checked next frame; the rest of its queue began
            // no earlier, so the whole queue waits
            if (h.due > limit || h.frame == frame_) continue;
            if (!best || later(*best, h)) best = &h, from = &q;
        }
        while (!heap_.empty() && !live(heap_.front())) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            heap_.pop_back();
        }
        while (!heap_.empty() && heap_.front().due <= limit && heap_.front().frame == frame_) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            deferred_.push_back(heap_.back());
            heap_.pop_back();
        }
        if (!heap_.empty() && heap_.front().due <= limit && (!best || later(*best, heap_.front()))) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            const Entry e = heap_.back();
            heap_.pop_back();
            resume(e.slot);
            continue;
        }
        if (!best) break;
        const std::uint32_t slot = best->slot;
        ++from->head;
        // long queues outgrow the caches: fetch the frames and slots of the next few early
        if (from->head + kAhead < from->items.size()) {
            const Entry& ahead = from->items[from->head + kAhead];
            __builtin_prefetch(ahead.address);
            __builtin_prefetch(&slots_[ahead.slot]);
        }
        resume(slot);
    }
    for (const Entry& e : deferred_) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    deferred_.clear();
    for (Queue& q : queues_)
        if (q.head > 1024 && q.head * 2 > q.items.size()) {
            q.items.erase(q.items.begin(), q.items.begin() + static_cast<std::ptrdiff_t>(q.head));
            q.head = 0;
        }
}

void Scheduler::endAll(std::uint32_t& ownerHead) {
    while (ownerHead != kNone) release(ownerHead);
}

void Scheduler::clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].inUse) release(i);
    heap_.clear();
    deferred_.clear();
    queues_.clear();
}

}  // namespace tv
