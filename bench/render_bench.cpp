// Frames per second drawing 1,000, 5,000, 10,000 and 20,000 sprites with SDL's software renderer
// into a 960 x 540 offscreen window: the platform's batched world renderer (with and without its
// resampled copies) against a plain SDL_RenderCopyEx per sprite, on the same entities in the
// same order.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/game.h"
#include "game/register.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/render.h"
#include "platform/sdl/texture_rect.h"

namespace {

using namespace tv;
using namespace tv::sdl;

constexpr int kWidth = 960, kHeight = 540;

// A window, a software renderer and a scene of n sprites spread over the view, a quarter of them
// turned (aimed shots) and one in twenty tinted and translucent.
struct Stage {
    explicit Stage(int n) : game(gameRegistry(), BuildList{}) {
        window.reset(SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN));
        if (window) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer) return;
        SDL_RenderSetVSync(renderer.get(), 0);
        textures = std::make_unique<TextureCache>(renderer.get(), nullptr);
        text = std::make_unique<TextCache>(renderer.get(), nullptr);
        world = std::make_unique<WorldRenderer>(renderer.get(), *textures, *text);
        // a bullet storm: per 20 sprites 8 player shots, 9 enemy shots of three kinds, a spark,
        // an enemy and a rock; together they cover the 960 x 540 view about 3 times over
        static constexpr const char* kinds[] = {
            "shot",       "eshot",      "shot",  "eshot_fast", "shot",       "eshot",    "shot",
            "enemy_dart", "shot",       "eshot", "shot",       "eshot_fast", "shot",     "eshot",
            "shot",       "rock_small", "eshot", "eshot_fast", "spark",      "eshot_big"};
        std::uint32_t seed = 12345;
        auto rnd = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        Scene& s = game.scene();
        for (int i = 0; i < n; ++i) {
            Entity& e = s.create(false);
            e.sprite = kinds[i % 20];
            e.localPosition = {rnd() * 60 - 30, rnd() * 34 - 17, 0};
            if (i % 4 == 0) e.localRotation = Quat::aboutZ(rnd() * 360);
            if (i % 20 == 3) e.material.color = {1, 0.3f, 0.3f, 0.8f};  // hit enemies flash red
            if (e.sprite == "spark") {
                e.material.textureScale = {0.25f, 0.5f};
                e.material.textureOffset = {0.25f * static_cast<float>(i % 4), 0.5f};
            }
        }
        for (const char* k : kinds) textures->get(k);
    }
    bool ok() const { return renderer && textures->get("shot"); }

    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> text;
    std::unique_ptr<WorldRenderer> world;
    Game game;
};

// `exact`: the software renderer's resampled copies (the platform's default there); off, the
// same geometry with scaled pictures, as hardware renderers get it.
void batched(benchmark::State& state, bool exact) {
    Stage st(static_cast<int>(state.range(0)));
    if (!st.ok()) {
        state.SkipWithError(("no software renderer: " + std::string(SDL_GetError())).c_str());
        return;
    }
    st.textures->setPixelExact(exact);
    auto frame = [&] {
        SDL_SetRenderDrawColor(st.renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(st.renderer.get());
        const FrameStats f = st.world->draw(st.game.scene(), kWidth, kHeight);
        SDL_RenderPresent(st.renderer.get());
        st.textures->endFrame();
        return f;
    };
    frame();  // pictures are made on first use
    FrameStats f;
    for (auto _ : state) f = frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = f.drawCalls;
    state.counters["sprites"] = f.sprites;
}

void BM_Batched(benchmark::State& state) { batched(state, true); }
void BM_BatchedScaledGeometry(benchmark::State& state) { batched(state, false); }

// The peer: one SDL_RenderCopyEx per sprite with its colour and alpha set on the texture.
void BM_CopyExPerSprite(benchmark::State& state) {
    Stage st(static_cast<int>(state.range(0)));
    if (!st.ok()) {
        state.SkipWithError(("no software renderer: " + std::string(SDL_GetError())).c_str());
        return;
    }
    std::vector<DrawItem> items;
    const WorldView view{kWidth, kHeight};
    const float ppu = view.pixelsPerUnit();
    int drawn = 0;
    for (const char* k : {"shot", "eshot"}) st.textures->get(k);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(st.renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(st.renderer.get());
        collectDrawItems(st.game.scene(), items);
        drawn = 0;
        for (const DrawItem& it : items) {
            const Entity& e = *it.entity;
            const SpriteTexture* t = st.textures->get(e.sprite);
            if (!t) continue;
            const Vec3 p = e.position();
            const Vec3 sc = e.lossyScale();
            const float w = t->worldWidth * sc.x * ppu, h = t->worldHeight * sc.y * ppu;
            const PixelPoint c = view.toPixel(p.x, p.y);
            const SourceRect r =
                sourceRect(e.material.textureOffset, e.material.textureScale, t->width, t->height);
            const SDL_Rect src{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                               static_cast<int>(r.h)};
            const SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
            const SDL_Color col = toSdlColor(e.material.color);
            SDL_SetTextureColorMod(t->texture.get(), col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(t->texture.get(), col.a);
            SDL_RenderCopyExF(st.renderer.get(), t->texture.get(), &src, &dst,
                              -e.rotation().zDegrees(), nullptr, SDL_FLIP_NONE);
            ++drawn;
        }
        SDL_RenderPresent(st.renderer.get());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = drawn;
    state.counters["sprites"] = drawn;
}

BENCHMARK(BM_Batched)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BatchedScaledGeometry)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CopyExPerSprite)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // nobody needs to see the frames: SDL's offscreen video driver, unless one is chosen
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "render bench: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
