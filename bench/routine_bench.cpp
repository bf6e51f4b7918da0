// Timed routines: many pending coroutines, each resumed once, against a plain callback list with
// the same due times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/routine.h"

namespace {

int resumed = 0;

tv::Routine sleeper(float seconds) {
    co_await tv::wait(seconds);
    ++resumed;
}

// The game's pattern: behaviours start routines every frame with a few fixed wait lengths
// (100 frames x 1,000 starts with waits of 1.75 to 3 s), so 100,000 are pending at once; then
// the clock runs on until every one has resumed.
constexpr float kGameWaits[] = {3.0f, 2.5f, 2.0f, 1.75f};
// Every routine a wait of its own length (3,000 lengths): the general case.
float spreadWait(int i) { return 1.75f + 0.0005f * static_cast<float>(i % 3000); }

void runPending(benchmark::State& state, bool spread) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tv::Scheduler s;
        std::uint32_t owner = tv::Scheduler::kNone;
        resumed = 0;
        double clock = 0;
        const int perFrame = n / 100;
        for (int f = 0, i = 0; f < 100; ++f) {
            clock += 1.0 / 60.0;
            s.beginFrame(clock);
            for (int k = 0; k < perFrame; ++k, ++i)
                s.start(sleeper(spread ? spreadWait(i) : kGameWaits[i % 4]), owner);
        }
        const auto t0 = std::chrono::steady_clock::now();
        while (resumed < n) {
            clock += 1.0 / 60.0;
            s.beginFrame(clock);
            s.runDue(clock);
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        benchmark::DoNotOptimize(resumed);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RoutinesPendingResumedOnce(benchmark::State& state) { runPending(state, false); }
void BM_RoutinesSpreadWaits(benchmark::State& state) { runPending(state, true); }
// Timed: the resumes (heap pops, resumption, ending the routine), not the starts.
BENCHMARK(BM_RoutinesPendingResumedOnce)
    ->Arg(4000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutinesSpreadWaits)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Peer: the same due times in a sorted list of plain callbacks.
void BM_CallbackListPeer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        struct Item {
            double due;
            std::function<void()> f;
        };
        std::vector<Item> items;
        items.reserve(n);
        int count = 0;
        for (int f = 0, i = 0; f < 100; ++f)
            for (int k = 0; k < n / 100; ++k, ++i)
                items.push_back({(f + 1) / 60.0 + kGameWaits[i % 4], [&count] { ++count; }});
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.due < b.due; });
        std::size_t next = 0;
        double clock = 0;
        const auto t0 = std::chrono::steady_clock::now();
        while (next < items.size()) {
            clock += 1.0 / 60.0;
            while (next < items.size() && items[next].due <= clock) items[next++].f();
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CallbackListPeer)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
