// Time to lay out and draw a label of 1, 4 and 16 times a length with SDL's software renderer on
// a 960 x 540 screen, in the shapes that cost the most: many short lines, and one long paragraph
// wrapped into many. The platform's text cache (one pass over the text, lines drawn one by one,
// only what shows) against SDL_ttf's own wrapping of the same text at the same width. The
// cache's time grows with the length (BigO ~ N); the library's grows faster.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/sdl/handles.h"
#include "platform/sdl/render.h"
#include "platform/sdl/text.h"

namespace {

using namespace tv;
using namespace tv::sdl;

constexpr int kWidth = 960, kHeight = 540, kBaseBytes = 512, kWrap = 300, kSize = 16;

std::string shortLines(std::size_t bytes) {
    std::string s;
    for (int i = 0; s.size() < bytes; ++i) s += "Wave " + std::to_string(i % 100) + "\n";
    return s.substr(0, bytes);
}

std::string paragraph(std::size_t bytes) {
    const std::string words =
        "Break their escort wings, then bring down the flagship before it reaches the walls. ";
    std::string s;
    while (s.size() < bytes) s += words;
    return s.substr(0, bytes);
}

struct Screen {
    Screen() {
        surface.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        if (surface) renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    }
    TtfInit ttf;
    SurfacePtr surface;
    RendererPtr renderer;
};

// A new cache per label (a label the cache has not seen yet), its font opened beforehand.
void cache(benchmark::State& state, std::string (*make)(std::size_t)) {
    Screen sc;
    const std::string text = make(static_cast<std::size_t>(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tc = std::make_unique<TextCache>(sc.renderer.get(), nullptr);
        if (!tc->haveFont()) {
            state.SkipWithError("DejaVu Sans is not installed");
            return;
        }
        state.ResumeTiming();
        TextBlock* b = tc->block("", kSize, text, kWrap, 0);
        if (b) {
            const TextTexture t = tc->texture(*b, {0, 0, kWidth, kHeight});
            if (t.texture) {
                const SDL_Rect dst{t.x, t.y, t.width, t.height};
                SDL_RenderCopy(sc.renderer.get(), t.texture, nullptr, &dst);
            }
            lines = b->lineCount();
        }
        SDL_RenderFlush(sc.renderer.get());
        state.PauseTiming();
        tc.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.counters["lines"] = static_cast<double>(lines);
}

// The peer: SDL_ttf's wrapping of the whole text into one surface, made a texture.
void library(benchmark::State& state, std::string (*make)(std::size_t)) {
    Screen sc;
    const std::string text = make(static_cast<std::size_t>(state.range(0)));
    const FontPtr font(TTF_OpenFont((fontDirectory() + "/DejaVuSans.ttf").c_str(), kSize));
    if (!font) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    TTF_SetFontWrappedAlign(font.get(), TTF_WRAPPED_ALIGN_CENTER);
    for (auto _ : state) {
        SurfacePtr s(
            TTF_RenderUTF8_Blended_Wrapped(font.get(), text.c_str(), {255, 255, 255, 255}, kWrap));
        TexturePtr t(s ? SDL_CreateTextureFromSurface(sc.renderer.get(), s.get()) : nullptr);
        if (t) SDL_RenderCopy(sc.renderer.get(), t.get(), nullptr, nullptr);
        SDL_RenderFlush(sc.renderer.get());
    }
    state.SetComplexityN(state.range(0));
}

void BM_CacheShortLines(benchmark::State& s) { cache(s, shortLines); }
void BM_CacheParagraph(benchmark::State& s) { cache(s, paragraph); }
void BM_LibraryShortLines(benchmark::State& s) { library(s, shortLines); }
void BM_LibraryParagraph(benchmark::State& s) { library(s, paragraph); }

#define LENGTHS                \
    ->Arg(kBaseBytes)          \
        ->Arg(4 * kBaseBytes)  \
        ->Arg(16 * kBaseBytes) \
        ->Complexity()         \
        ->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_CacheShortLines) LENGTHS;
BENCHMARK(BM_CacheParagraph) LENGTHS;
BENCHMARK(BM_LibraryShortLines) LENGTHS;
BENCHMARK(BM_LibraryParagraph) LENGTHS;

}  // namespace

BENCHMARK_MAIN();
