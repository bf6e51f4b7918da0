#include "engine/routine.h"

#include <algorithm>
#include <cassert>

namespace tv {

namespace {
// Frame times are sums of float steps; a wait that should end exactly on a frame must not slip
// to the next one by a rounding error.
constexpr double kDueSlack = 1e-7;
}  // namespace

void Wait::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->schedule(h.promise().slot, seconds);
}

void Scheduler::start(Routine r, std::uint32_t& ownerHead) {
    Routine::Handle h = r.release();
    if (!h) return;
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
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
    heap_.push_back(Entry{clock_ + seconds, s.startSeq, frame_, slot, s.gen});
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
    free_.push_back(slot);
    --live_;
    h.destroy();
}

void Scheduler::runDue(double clock) {
    clock_ = clock;
    while (!heap_.empty() && heap_.front().due <= clock + kDueSlack) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const Entry e = heap_.back();
        heap_.pop_back();
        if (slots_[e.slot].gen != e.gen || !slots_[e.slot].inUse) continue;  // ended meanwhile
        if (e.frame == frame_) {
            deferred_.push_back(e);  // began waiting this frame: first checked next frame
            continue;
        }
        resume(e.slot);
    }
    for (const Entry& e : deferred_) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    deferred_.clear();
}

void Scheduler::endAll(std::uint32_t& ownerHead) {
    while (ownerHead != kNone) release(ownerHead);
}

void Scheduler::clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].inUse) release(i);
    heap_.clear();
    deferred_.clear();
}

}  // namespace tv
