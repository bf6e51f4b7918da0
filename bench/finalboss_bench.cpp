// The final boss's companion over a ten-minute fight at 60 frames per second: it starts one
// timed routine per frame, so about 2,600 wait at once. Reports the pending count and the cost of
// the routine phase per frame (target: worst frame under 0.2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game.h"
#include "game/register.h"

namespace {

constexpr int kFps = 60;
constexpr int kFrames = 10 * 60 * kFps;  // ten minutes of game time
constexpr float kDt = 1.0f / kFps;

constexpr const char* kScene = R"({"entities": [
  {"name": "buce", "pos": [0, 25], "behaviours": {"finalbossbuce": {"monsterSpeed": 5}}}
]})";

std::unique_ptr<tv::Game> makeGame() {
    auto game = std::make_unique<tv::Game>(tv::gameRegistry(), tv::BuildList{});
    if (auto r = game->loadSceneText(kScene, "finalboss_bench.json"); !r.ok()) {
        std::fprintf(stderr, "scene: %s\n", r.error().c_str());
        std::abort();
    }
    return game;
}

struct Figures {
    std::size_t pendingStart = 0, pendingMiddle = 0, pendingEnd = 0, pendingMax = 0;
    double meanUs = 0, worstUs = 0, p999Us = 0;
    float finalY = 0;
};

using SteadyClock = std::chrono::steady_clock;

void summarise(std::vector<double>& us, Figures& f) {
    double sum = 0;
    for (double v : us) sum += v;
    f.meanUs = sum / static_cast<double>(us.size());
    std::sort(us.begin(), us.end());
    f.worstUs = us.back();
    f.p999Us = us[us.size() * 999 / 1000];
}

void track(std::size_t frame, std::size_t pending, Figures& f) {
    if (frame == static_cast<std::size_t>(2 * kFps))
        f.pendingStart = pending;  // a second after arrival
    if (frame == static_cast<std::size_t>(kFrames / 2)) f.pendingMiddle = pending;
    if (frame == static_cast<std::size_t>(kFrames)) f.pendingEnd = pending;
    f.pendingMax = std::max(f.pendingMax, pending);
}

void report(benchmark::State& state, const Figures& f) {
    state.counters["pending_start"] = static_cast<double>(f.pendingStart);
    state.counters["pending_middle"] = static_cast<double>(f.pendingMiddle);
    state.counters["pending_end"] = static_cast<double>(f.pendingEnd);
    state.counters["pending_max"] = static_cast<double>(f.pendingMax);
    state.counters["mean_us"] = f.meanUs;
    state.counters["p999_us"] = f.p999Us;
    state.counters["worst_us"] = f.worstUs;
    state.counters["final_y"] = f.finalY;
}

// The routine phase alone. Game::logic runs its phases in one call, so this drives them by hand
// for the one-entity scene in the same order (clock, scheduler frame start, the companion's
// per-frame step, due routines) and times only `scheduler.runDue`. The scene has no contacts,
// removals or scene loads, so nothing else of a frame applies.
void BM_FinalbossbuceRoutinePhase(benchmark::State& state) {
    Figures f;
    for (auto _ : state) {
        auto game = makeGame();
        tv::Entity* buce = game->scene().findByName("buce");
        tv::Behaviour* route = buce->find("finalbossbuce");
        std::vector<double> us;
        us.reserve(kFrames);
        f = Figures{};
        double total = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            game->clock.advance(kDt);
            game->scheduler.beginFrame(game->clock.time());
            route->update();
            const auto t0 = SteadyClock::now();
            game->scheduler.runDue(game->clock.time());
            const auto t1 = SteadyClock::now();
            const double s = std::chrono::duration<double>(t1 - t0).count();
            total += s;
            us.push_back(s * 1e6);
            track(static_cast<std::size_t>(frame), game->pendingRoutines(), f);
        }
        f.finalY = buce->y();
        state.SetIterationTime(total);
        summarise(us, f);
    }
    report(state, f);
}
BENCHMARK(BM_FinalbossbuceRoutinePhase)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Whole frames through Game::logic (clock, contacts, per-frame work, routines, removals), for
// comparison: the difference to the routine phase is the engine's fixed per-frame cost.
void BM_FinalbossbuceWholeFrame(benchmark::State& state) {
    Figures f;
    for (auto _ : state) {
        auto game = makeGame();
        tv::Entity* buce = game->scene().findByName("buce");
        std::vector<double> us;
        us.reserve(kFrames);
        f = Figures{};
        double total = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            const auto t0 = SteadyClock::now();
            game->logic(kDt);
            const auto t1 = SteadyClock::now();
            const double s = std::chrono::duration<double>(t1 - t0).count();
            total += s;
            us.push_back(s * 1e6);
            track(static_cast<std::size_t>(frame), game->pendingRoutines(), f);
        }
        f.finalY = buce->y();
        state.SetIterationTime(total);
        summarise(us, f);
    }
    report(state, f);
}
BENCHMARK(BM_FinalbossbuceWholeFrame)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
