// Cost of making the game's art and sound at start-up: every sprite, every effect, every music
// loop.
#include <benchmark/benchmark.h>

#include <string>

#include "art/art.h"
#include "sound/sound.h"

namespace {

void allSprites(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& s : tv::art::sprites())
            benchmark::DoNotOptimize(tv::art::makeSprite(s.id));
}
BENCHMARK(allSprites)->Unit(benchmark::kMillisecond);

void oneSprite(benchmark::State& state) {
    const auto& info = tv::art::sprites()[std::size_t(state.range(0))];
    state.SetLabel(std::string(info.id));
    for (auto _ : state) benchmark::DoNotOptimize(tv::art::makeSprite(info.id));
}
BENCHMARK(oneSprite)
    ->DenseRange(0, int(tv::art::sprites().size()) - 1)
    ->Unit(benchmark::kMillisecond);

// The biggest ground made in four bands of rows, as the platform's workers share it: each band's
// time bounds how long a stage start waits for its ground.
void groundQuarter(benchmark::State& state) {
    const int h = tv::art::spriteSize("bg_stage1").second, q = int(state.range(0));
    state.SetLabel("bg_stage1");
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::art::makeSpriteRows("bg_stage1", h * q / 4, h * (q + 1) / 4));
}
BENCHMARK(groundQuarter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

template <bool Music>
void allClips(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& c : tv::sound::clips())
            if (c.music == Music) benchmark::DoNotOptimize(tv::sound::makeClip(c.id));
}
BENCHMARK(allClips<false>)->Name("allEffects")->Unit(benchmark::kMillisecond);
BENCHMARK(allClips<true>)->Name("allMusic")->Unit(benchmark::kMillisecond);

void oneClip(benchmark::State& state) {
    const auto& info = tv::sound::clips()[std::size_t(state.range(0))];
    state.SetLabel(std::string(info.id));
    for (auto _ : state) benchmark::DoNotOptimize(tv::sound::makeClip(info.id));
}
BENCHMARK(oneClip)
    ->DenseRange(0, int(tv::sound::clips().size()) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
