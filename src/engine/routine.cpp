#include "engine/routine.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <new>

namespace tv {

namespace {
// Frame times are sums of float steps; a wait that should end exactly on a frame must not slip
// to the next one by a rounding error.
constexpr double kDueSlack = 1e-7;
constexpr std::size_t kAhead = 16;
}  // namespace

namespace {

// Routine frames by size class (64-byte steps up to 1 KiB), carved from 64 KiB chunks and handed
// out lowest address first. Routines end in due order, which is not the order they began in (the
// due queues interleave), so a free list would hand the frames back shuffled and a long queue of
// pending routines would be walked through memory at random; lowest first keeps frames started
// one after the other next to each other. Only memory is recycled here; nothing of the game's
// state.
struct FramePool {
    static constexpr std::size_t kStep = 64, kClasses = 16;
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 16;
    // The chunk's header takes its first step, so the blocks stay 64-byte aligned.
    struct Header {
        FramePool* pool;
        std::uint32_t ordinal;
    };
    struct Class {
        std::vector<std::byte*> chunks;
        LowestFirst free;                      // block indices: chunk ordinal * stride + block
        std::uint32_t blocks = 0, stride = 0;  // per chunk; stride rounds up to whole bitmap words
        std::uint64_t inverse =
            0;  // 2^32 / block size, rounded up: offsets to blocks without dividing
    };
    Class classes[kClasses];
    std::size_t inUse = 0;

    ~FramePool() {
        if (inUse != 0) return;  // frames still alive elsewhere keep their chunks
        for (Class& c : classes)
            for (std::byte* chunk : c.chunks)
                ::operator delete (chunk, std::align_val_t{kChunkBytes});
    }

    void* take(std::size_t c) {
        Class& k = classes[c];
        const std::size_t size = c * kStep;
        std::uint32_t index = 0;
        if (!k.free.take(index)) {
            if (k.chunks.empty()) {
                k.blocks = static_cast<std::uint32_t>((kChunkBytes - kStep) / size);
                k.stride = (k.blocks + 63) / 64 * 64;
                k.inverse = ((std::uint64_t{1} << 32) + size - 1) / size;
            }
            auto* chunk = static_cast<std::byte*>(
                ::operator new (kChunkBytes, std::align_val_t{kChunkBytes}));
            new (chunk) Header{this, static_cast<std::uint32_t>(k.chunks.size())};
            k.chunks.push_back(chunk);
            k.free.extend(k.blocks, true);
            k.free.extend(k.stride - k.blocks, false);
            k.free.take(index);
        }
        ++inUse;
        return k.chunks[index / k.stride] + kStep +
               static_cast<std::size_t>(index % k.stride) * size;
    }

    void give(void* p, std::size_t c) {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        auto* chunk = reinterpret_cast<std::byte*>(address & ~(std::uintptr_t{kChunkBytes} - 1));
        const Header& h = *reinterpret_cast<const Header*>(chunk);
        if (h.pool != this) return;  // freed on another thread: not recycled
        Class& k = classes[c];
        const std::uint64_t offset =
            static_cast<std::uint64_t>(static_cast<std::byte*>(p) - chunk) - kStep;
        const auto block = static_cast<std::uint32_t>((offset * k.inverse) >> 32);
        k.free.give(h.ordinal * k.stride + block);
        --inUse;
    }
};
thread_local FramePool framePool;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = (size + FramePool::kStep - 1) / FramePool::kStep;
    if (c < FramePool::kClasses) return framePool.take(c);
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t c = (size + FramePool::kStep - 1) / FramePool::kStep;
    if (c < FramePool::kClasses) return framePool.give(p, c);
    ::operator delete(p);
}

void Wait::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->schedule(h.promise().slot, seconds);
}

void Scheduler::start(Routine r, std::uint32_t& ownerHead) {
    Routine::Handle h = r.release();
    if (!h) return;
    std::uint32_t slot = 0;
    if (!free_.take(slot)) {
        // lowest first: slots follow start order, so the due queues walk the slot table forwards
        constexpr std::uint32_t kGrowth = 64;
        slots_.resize(slots_.size() + kGrowth);
        free_.extend(kGrowth, true);
        free_.take(slot);
    }
    Slot& s = slots_[slot];
    s.handle = h;
    s.startSeq = nextSeq_++;
    ++s.gen;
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
    assert(s.gen & 1);
    if (s.prev != kNone) slots_[s.prev].next = s.next;
    else *s.head = s.next;
    if (s.next != kNone) slots_[s.next].prev = s.prev;
    Routine::Handle h = s.handle;
    s.handle = {};
    s.head = nullptr;
    ++s.gen;
    free_.give(slot);
    --live_;
    h.destroy();
}

void Scheduler::runDue(double clock) {
    clock_ = clock;
    const double limit = clock + kDueSlack;
    const auto due = [this, limit](const Entry& e) { return e.due <= limit && e.frame != frame_; };
    for (;;) {
        // The earliest (due, start order) among the FIFO heads and the heap's top, and the
        // earliest of the others: the winning queue runs on up to that one.
        const Entry* best = nullptr;
        std::size_t from = 0;
        Entry next{};
        bool hasNext = false;
        const auto offer = [&](const Entry& e) {
            if (!hasNext || later(next, e)) next = e, hasNext = true;
        };
        for (std::size_t qi = 0; qi < queues_.size(); ++qi) {
            Queue& q = queues_[qi];
            while (!q.empty() && !live(q.items[q.head])) ++q.head;  // ended meanwhile
            if (q.empty()) continue;
            const Entry& h = q.items[q.head];
            // a wait begun this frame is first checked next frame; the rest of its queue began
            // no earlier, so the whole queue waits
            if (!due(h)) continue;
            if (!best) {
                best = &h, from = qi;
            } else if (later(*best, h)) {
                offer(*best);
                best = &h, from = qi;
            } else {
                offer(h);
            }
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
        if (!heap_.empty() && heap_.front().due <= limit) {
            if (!best || later(*best, heap_.front())) {
                std::pop_heap(heap_.begin(), heap_.end(), later);
                const Entry e = heap_.back();
                heap_.pop_back();
                resume(e.slot);
                continue;
            }
            offer(heap_.front());
        }
        if (!best) break;
        // Nothing that runs meanwhile can put a due entry ahead of `next`: waits begun now are
        // first checked next frame. Only routines ended from outside (endAll, clear) can move
        // another queue's head, so those send the loop back to look again.
        const std::uint64_t ended = ended_;
        for (;;) {
            Queue& q = queues_[from];
            const std::uint32_t slot = q.items[q.head].slot;
            ++q.head;
            // long queues outgrow the caches: fetch the frames and slots of the next few early
            if (q.head + kAhead < q.items.size()) {
                const Entry& ahead = q.items[q.head + kAhead];
                __builtin_prefetch(ahead.address);
                __builtin_prefetch(&slots_[ahead.slot]);
            }
            resume(slot);
            if (ended != ended_) break;
            Queue& after = queues_[from];  // queues_ may have grown
            while (!after.empty() && !live(after.items[after.head])) ++after.head;
            if (after.empty()) break;
            const Entry& h = after.items[after.head];
            if (!due(h) || (hasNext && !later(next, h))) break;
        }
    }
    for (const Entry& e : deferred_) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    deferred_.clear();
    // Drop what the queues have run through: all of it once a queue is empty, else once the
    // rest is small enough that moving it costs well under one step per entry run.
    for (Queue& q : queues_)
        if (q.empty()) {
            q.items.clear();
            q.head = 0;
        } else if (q.head > 1024 && q.head > 3 * (q.items.size() - q.head)) {
            q.items.erase(q.items.begin(), q.items.begin() + static_cast<std::ptrdiff_t>(q.head));
            q.head = 0;
        }
}

void Scheduler::endAll(std::uint32_t& ownerHead) {
    ++ended_;
    while (ownerHead != kNone) release(ownerHead);
}

void Scheduler::clear() {
    ++ended_;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].gen & 1) release(i);
    heap_.clear();
    deferred_.clear();
    queues_.clear();
}

}  // namespace tv
