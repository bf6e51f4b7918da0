// The soak: the autopilot plays the whole game from the splash screen headless, as fast as the
// machine allows. Under the asan build any leak or sanitizer report fails it; in any build the
// live entities and pending routines must stay bounded. scripts/soak runs it for two hours of game
// time; the test suite runs five minutes (TALVON_SOAK_MINUTES sets another length).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "engine/game.h"
#include "platform/headless/demo.h"

namespace tv::test {
namespace {

// Far above what any stage holds at once (a few hundred entities, a few thousand routines when
// every director instance waits), far below what a leak reaches in two hours.
constexpr std::size_t kMaxEntities = 5000;
constexpr std::size_t kMaxRoutines = 50000;
// Heap growth from the first minute of game time to the end: what a game holds at most (a stage's
// entities, routines and texts) is a few megabytes; a leak of one allocation a frame passes this
// within the suite's five minutes, and the growth seen before passed it in ten.
constexpr std::size_t kMaxHeapGrowth = 8u << 20;

double soakMinutes() {
    const char* env = std::getenv("TALVON_SOAK_MINUTES");
    if (!env || !*env) return 5;
    char* end = nullptr;
    const double m = std::strtod(env, &end);
    return end && !*end && m > 0 ? m : 5;
}

TEST(Soak, TheAutopilotPlaysTheWholeGameWithBoundedEntitiesAndRoutines) {
    const BuildList builds = BuildList::bundled();
    bool any = false;
    for (const std::string& f : builds.files) any = any || !f.empty();
    if (!any) GTEST_SKIP() << "the build list names no scenes yet: nothing to soak";
    if (builds.path(0).empty()) GTEST_SKIP() << "no splash scene (0) in the build list yet";

    DemoOptions o;
    o.minutes = soakMinutes();
    o.scene = "0";
    o.sets = {"config.playerNum=999"};  // so a long run sees every stage, not the game-over loop
    std::ostringstream log;
    DemoSummary sum;
    const int status = runDemo(o, log, &sum);
    ASSERT_EQ(status, 0) << log.str();
    std::cout << "[ soak     ] " << o.minutes << " min of game time, " << sum.frames
              << " frames in " << sum.realSeconds << " s; scenes";
    for (int s : sum.scenes) std::cout << " " << s;
    std::cout << "\n[ soak     ] at most " << sum.maxEntities << " live entities and "
              << sum.maxRoutines << " pending routines; score " << sum.score << ", best "
              << sum.best << ", fighters lost " << sum.livesLost << "\n";
    const auto mib = [](std::size_t b) { return static_cast<double>(b) / (1 << 20); };
    std::cout << "[ soak     ] resident " << mib(sum.atMinute.residentBytes)
              << " MiB after a minute, " << mib(sum.atEnd.residentBytes)
              << " MiB at the end; heap in use " << mib(sum.atMinute.heapBytes) << " MiB, then "
              << mib(sum.atEnd.heapBytes) << " MiB\n";
    if (sum.atMinute.heapBytes > 0) {
        EXPECT_LE(sum.atEnd.heapBytes, sum.atMinute.heapBytes + kMaxHeapGrowth)
            << "the heap grew by " << mib(sum.atEnd.heapBytes - sum.atMinute.heapBytes) << " MiB";
    }
    RecordProperty("maxEntities", static_cast<int>(sum.maxEntities));
    RecordProperty("maxRoutines", static_cast<int>(sum.maxRoutines));
    EXPECT_GE(sum.frames, static_cast<std::uint64_t>(o.minutes * 60 * 60) - 1);
    EXPECT_GT(sum.scenes.size(), 3u) << "it got past the title into the stages:\n" << log.str();
    EXPECT_LE(sum.maxEntities, kMaxEntities);
    EXPECT_LE(sum.maxRoutines, kMaxRoutines);
}

}  // namespace
}  // namespace tv::test
