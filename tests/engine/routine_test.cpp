// The routine scheduler on its own: resume order across wait lengths, routines ended while others
// run, recycled frames, and the lowest-first index set behind the slots and frames.
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/lowest_first.h"

namespace tv {
namespace {

using Log = std::vector<std::string>;

// Waits `first` seconds, logs its name, then optionally ends another owner's routines and waits
// `second` seconds more before logging again.
Routine step(Log& log, std::string name, float first, float second = -1, Scheduler* s = nullptr,
             std::uint32_t* victim = nullptr) {
    co_await wait(first);
    log.push_back(name);
    if (victim) s->endAll(*victim);
    if (second < 0) co_return;
    co_await wait(second);
    log.push_back(name + " again");
}

struct Driver {
    Scheduler s;
    double clock = 0;
    void frame(double to) {
        clock = to;
        s.beginFrame(clock);
    }
    void run() { s.runDue(clock); }
};

TEST(Scheduler, ResumesByDueTimeThenStartOrderAcrossQueuesAndHeap) {
    Driver d;
    Log log;
    std::uint32_t owner = Scheduler::kNone;
    // 20 lengths: the first 16 get queues of their own, the other 4 share the heap. Two routines
    // a length, started in order.
    d.frame(0.25);
    for (int k = 0; k < 40; ++k)
        d.s.start(step(log, std::to_string(k), 0.25f * static_cast<float>(1 + k % 20)), owner);
    // Started a frame later with a shorter wait, due together with "0" and "20" (at 0.5): after
    // them in start order.
    d.frame(0.375);
    d.s.start(step(log, "late", 0.125f), owner);
    d.run();
    for (int f = 1; f <= 24; ++f) {
        d.frame(0.25 + 0.25 * f);
        d.run();
    }
    Log expected;
    for (int length = 0; length < 20; ++length) {
        expected.push_back(std::to_string(length));
        expected.push_back(std::to_string(length + 20));
        if (length == 0) expected.push_back("late");
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(d.s.pending(), 0u);
    EXPECT_EQ(owner, Scheduler::kNone);
}

// Routines of one length due at the same time run in the order their waits began: "h" (started
// later) began its wait in the per-frame work, "h2" only when it resumed later that frame. When
// "x1" ends "h", the next due routine is "h2" (started first of all), ahead of "x2".
TEST(Scheduler, RoutineEndedMidRunLetsAnEarlierStartGoFirst) {
    Driver d;
    Log log;
    std::uint32_t xs = Scheduler::kNone, h = Scheduler::kNone, h2 = Scheduler::kNone;
    d.frame(0.5);
    d.s.start(step(log, "h2", 0.5f, 0.5f), h2);
    d.s.start(step(log, "x1", 1.0f, -1, &d.s, &h), xs);
    d.s.start(step(log, "x2", 1.0f), xs);
    d.run();
    d.frame(1.0);
    d.s.start(step(log, "h", 0.5f), h);
    d.run();  // h2 resumes and waits again, behind h
    d.frame(1.5);
    d.run();
    EXPECT_EQ(log, (Log{"h2", "x1", "h2 again", "x2"}));
    EXPECT_EQ(d.s.pending(), 0u);
}

// Frames of several sizes, started and ended interleaved, each checking that its own locals
// survived everything else that ran meanwhile.
Routine keeper(int id, int& intact, float seconds) {
    int mine = id * 7 + 1;
    co_await wait(seconds);
    intact += mine == id * 7 + 1;
}

Routine bigKeeper(int id, int& intact, float seconds) {
    std::array<int, 100> mine;
    mine.fill(id);
    co_await nextFrame();
    co_await wait(seconds);
    int same = 0;
    for (int v : mine) same += v == id;
    intact += same == 100;
}

TEST(Scheduler, RecycledFramesKeepEachRoutinesState) {
    Driver d;
    std::uint32_t owner = Scheduler::kNone;
    int intact = 0, started = 0;
    for (int f = 1; f <= 120; ++f) {
        d.frame(f / 60.0);
        for (int k = 0; k < 50; ++k, ++started) {
            const float seconds = 0.05f * static_cast<float>(started % 7);
            if (started % 3 == 0) d.s.start(bigKeeper(started, intact, seconds), owner);
            else d.s.start(keeper(started, intact, seconds), owner);
        }
        d.run();
    }
    for (int f = 121; f <= 200; ++f) {
        d.frame(f / 60.0);
        d.run();
    }
    EXPECT_EQ(d.s.pending(), 0u);
    EXPECT_EQ(intact, started);
}

TEST(LowestFirst, HandsOutTheLowestFreeIndex) {
    LowestFirst set;
    std::uint32_t i = 0;
    EXPECT_FALSE(set.take(i));
    set.extend(200, true);
    set.extend(10, false);  // 200..209 taken from the start
    for (std::uint32_t k = 0; k < 200; ++k) {
        ASSERT_TRUE(set.take(i));
        ASSERT_EQ(i, k);
    }
    EXPECT_FALSE(set.take(i));
    // Given back in any order, taken back lowest first, across words and summary words.
    for (std::uint32_t k : {150u, 3u, 64u, 205u, 63u, 199u}) set.give(k);
    for (std::uint32_t k : {3u, 63u, 64u, 150u, 199u, 205u}) {
        ASSERT_TRUE(set.take(i));
        EXPECT_EQ(i, k);
    }
    EXPECT_FALSE(set.take(i));
    set.extend(5000, true);
    set.give(7);
    ASSERT_TRUE(set.take(i));
    EXPECT_EQ(i, 7u);
    ASSERT_TRUE(set.take(i));
    EXPECT_EQ(i, 210u);
    EXPECT_EQ(set.size(), 5210u);
}

}  // namespace
}  // namespace tv
