// Whole frames without a window, as the headless demo runs them: the autopilot decides, then the
// game's logic and one GUI pass. Measures the busiest stage scene (frames per second simulated,
// the worst frame, the process's peak resident memory afterwards), every stage scene once to show
// which one is the busiest, the demo's own loop from the splash screen (times real time), and
// the simulator with a state line every second of game time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "engine/game.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/demo.h"
#include "platform/headless/headless.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint64_t kMaxFrames = 3 * 60 * 60;  // three minutes of game time at most
constexpr int kStageScenes[] = {4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17};
// The stage with the most live entities under the autopilot (see BM_StageSurvey, whose
// max_entities the ./bench summary compares against this).
constexpr int kBusiestScene = 4;

using SteadyClock = std::chrono::steady_clock;

// One scene played by the autopilot, set up as the headless demo sets up its game.
struct Play {
    explicit Play(int scene)
        : game(tv::gameRegistry(), tv::BuildList::bundled(), services(),
               std::make_unique<tv::MemorySettingsStorage>()) {
        if (auto r = game.loadScene(scene); !r) {
            std::fprintf(stderr, "frame bench: scene %d: %s\n", scene, r.error().c_str());
            std::abort();
        }
    }
    tv::Services services() {
        tv::Services s;
        s.ads = &ads;
        return s;
    }
    void frame() {
        const std::string press = pilot.decide(game, game.input);
        game.logic(kDt);
        game.guiPass(960, 540, {}, press);
    }

    tv::HeadlessAds ads;
    tv::Game game;
    tv::Autopilot pilot;
};

struct SceneFigures {
    std::uint64_t frames = 0;
    double seconds = 0, worstUs = 0;
    std::size_t maxEntities = 0, maxRoutines = 0;
    double entityFrames = 0;  // sum of live entities over the frames
};

// Plays `scene` until the game moves to another scene or three minutes have passed; only the
// frames in the scene count, and only they are timed.
SceneFigures playScene(int scene) {
    Play p(scene);
    SceneFigures f;
    while (f.frames < kMaxFrames) {
        const auto t0 = SteadyClock::now();
        p.frame();
        const auto t1 = SteadyClock::now();
        if (p.game.scene().buildNumber() != scene || !p.game.sceneError().empty()) break;
        const double s = std::chrono::duration<double>(t1 - t0).count();
        f.seconds += s;
        f.worstUs = std::max(f.worstUs, s * 1e6);
        ++f.frames;
        f.maxEntities = std::max(f.maxEntities, p.game.scene().liveCount());
        f.maxRoutines = std::max(f.maxRoutines, p.game.pendingRoutines());
        f.entityFrames += static_cast<double>(p.game.scene().liveCount());
    }
    return f;
}

// Peak resident set of this process so far, in MB of 10^6 bytes (0 where /proc is missing).
double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) * 1024 / 1e6;
    return 0;
}

void report(benchmark::State& state, const SceneFigures& f) {
    state.SetIterationTime(f.seconds);
    const double frames = static_cast<double>(f.frames);
    state.counters["frames"] = frames;
    state.counters["frames_per_s"] = f.seconds > 0 ? frames / f.seconds : 0;
    state.counters["mean_us"] = frames > 0 ? f.seconds * 1e6 / frames : 0;
    state.counters["worst_us"] = f.worstUs;
    state.counters["max_entities"] = static_cast<double>(f.maxEntities);
    state.counters["mean_entities"] = frames > 0 ? f.entityFrames / frames : 0;
    state.counters["max_routines"] = static_cast<double>(f.maxRoutines);
}

// Registered first, so the peak memory it reports is that of this scene (and the program).
void BM_BusiestStage(benchmark::State& state) {
    SceneFigures f;
    for (auto _ : state) {
        f = playScene(kBusiestScene);
        report(state, f);
    }
    state.SetLabel("scene " + std::to_string(kBusiestScene));
    state.counters["scene"] = kBusiestScene;
    state.counters["peak_rss_mb"] = peakResidentMB();
}
BENCHMARK(BM_BusiestStage)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StageSurvey(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    for (auto _ : state) report(state, playScene(scene));
}
BENCHMARK(BM_StageSurvey)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int s : kStageScenes) b->Arg(s);
    })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The headless demo itself (tv::runDemo, five minutes of game time from the splash screen, no
// pictures): times real time is game time at 1/60 s a frame over the wall time of the run.
void BM_DemoFromSplash(benchmark::State& state) {
    tv::DemoSummary sum;
    for (auto _ : state) {
        std::ostream quiet(nullptr);
        tv::DemoOptions o;
        o.minutes = 5;
        o.scene = "0";
        if (tv::runDemo(o, quiet, &sum) != 0) {
            state.SkipWithError("the demo stopped early");
            return;
        }
        state.SetIterationTime(sum.realSeconds);
    }
    const double played = static_cast<double>(sum.frames) / 60.0;
    state.counters["frames"] = static_cast<double>(sum.frames);
    state.counters["frames_per_s"] = static_cast<double>(sum.frames) / sum.realSeconds;
    state.counters["x_real_time"] = played / sum.realSeconds;
    state.counters["scenes"] = static_cast<double>(sum.scenes.size());
    state.counters["max_entities"] = static_cast<double>(sum.maxEntities);
}
BENCHMARK(BM_DemoFromSplash)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The simulator as a level designer runs it: the busiest stage for a minute of game time with a
// state line every 60 frames, written to /dev/null (tv::runSim, start-up included).
void BM_SimDumpEvery60(benchmark::State& state) {
    constexpr std::uint64_t kFrames = 3600;
    std::ostream quiet(nullptr);
    for (auto _ : state) {
        tv::SimOptions o;
        o.scene = std::to_string(kBusiestScene);
        o.frames = kFrames;
        o.dumpEvery = 60;
        o.dumpFile = "/dev/null";
        if (tv::runSim(o, quiet) != 0) {
            state.SkipWithError("the simulator failed");
            return;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(kFrames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimDumpEvery60)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
