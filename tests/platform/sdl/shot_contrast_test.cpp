// Enemy shots stand out on every stage: pictures of each stage from the in-memory renderer, with
// the stage's own shot templates laid over its ground at a grid of places, and the contrast of
// each shot's edge against the ground under it (the same frame drawn without the shots).
//
// A shot's edge is two-tone: a dark rim and, just inside it, a bright body. On any ground one of
// the two separates the shot from it, so the better of the two must reach a WCAG contrast ratio
// of 3:1, the level asked of graphical objects a viewer must make out (WCAG 2.1, "non-text
// contrast").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "art/art.h"
#include "engine/game.h"
#include "engine/view.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/headless.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/snapshot.h"

namespace tv::sdl {
namespace {

constexpr int kW = 960, kH = 540;
const float kPixelsPerUnit = view::pixelsPerUnit(kW, kH);
constexpr double kMinContrast = 3.0;

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const Uint8* p) {
    return 0.2126 * linear(p[0] / 255.0) + 0.7152 * linear(p[1] / 255.0) +
           0.0722 * linear(p[2] / 255.0);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Picture {
    SurfacePtr rgba;
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    }
};

Picture load(const std::string& path) {
    SurfacePtr pic(IMG_Load(path.c_str()));
    if (!pic) return {};
    return {SurfacePtr(SDL_ConvertSurfaceFormat(pic.get(), SDL_PIXELFORMAT_RGBA32, 0))};
}

// Which screen pixels of a shot drawn at `centre` are its rim and which its bright body: a pixel
// counts only when every sprite pixel under it is of the same kind, so edges blended with the
// ground are left out.
struct Mask {
    std::vector<std::pair<int, int>> rim, body;
};

Mask maskOf(const art::Image& img, float worldW, float worldH, float scale, float cx, float cy) {
    enum Kind : std::uint8_t { Other, Rim, Body };
    std::vector<Kind> kind(img.rgba.size(), Other);
    for (std::size_t i = 0; i < img.rgba.size(); ++i) {
        const std::uint32_t px = img.rgba[i];
        const Uint8 c[3] = {Uint8(px >> 24), Uint8(px >> 16), Uint8(px >> 8)};
        if ((px & 0xFF) < 230) continue;
        const double l = luminance(c);
        kind[i] = l < 0.03 ? Rim : l > 0.35 ? Body : Other;
    }
    Mask m;
    const float wPx = worldW * scale * kPixelsPerUnit, hPx = worldH * scale * kPixelsPerUnit;
    const float left = kW * 0.5f + cx * kPixelsPerUnit - wPx * 0.5f;
    const float top = kH * 0.5f - (cy - view::kCentreY) * kPixelsPerUnit - hPx * 0.5f;
    for (int y = int(top); y <= int(top + hPx); ++y)
        for (int x = int(left); x <= int(left + wPx); ++x) {
            const int u0 = int((float(x) - left) / wPx * float(img.width));
            const int u1 = int((float(x + 1) - left) / wPx * float(img.width));
            const int v0 = int((float(y) - top) / hPx * float(img.height));
            const int v1 = int((float(y + 1) - top) / hPx * float(img.height));
            if (u0 < 0 || v0 < 0 || u1 >= img.width || v1 >= img.height) continue;
            const Kind k = kind[std::size_t(v0 * img.width + u0)];
            bool pure = k != Other;
            for (int v = v0; pure && v <= v1; ++v)
                for (int u = u0; pure && u <= u1; ++u)
                    pure = kind[std::size_t(v * img.width + u)] == k;
            if (pure) (k == Rim ? m.rim : m.body).push_back({x, y});
        }
    return m;
}

double meanLuminance(const Picture& p, const std::vector<std::pair<int, int>>& px) {
    double sum = 0;
    for (auto [x, y] : px) sum += luminance(p.at(x, y));
    return px.empty() ? 0 : sum / double(px.size());
}

struct ContrastCase {
    int scene;
    const char* name;
};

class ShotContrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ShotContrast, EveryEnemyShotStandsOutFromTheGroundUnderIt) {
    const ContrastCase c = GetParam();
    ImageInit image;
    ASSERT_TRUE(image.ok()) << IMG_GetError();
    std::string warning;
    auto camera = Snapshotter::open(kW, kH, [&](const std::string& w) { warning = w; });
    ASSERT_TRUE(camera) << warning;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("talvon-contrast-" + std::to_string(::getpid()) + "-" + std::to_string(c.scene));
    std::filesystem::create_directories(dir);

    HeadlessAds ads;
    Services services;
    services.ads = &ads;
    Game game(gameRegistry(), BuildList::bundled(), services,
              std::make_unique<MemorySettingsStorage>());
    blackboard(game).config.playerNum = 999;
    ASSERT_TRUE(game.loadScene(c.scene).ok());

    double worst = 1e9;
    std::string worstAt;
    int probes = 0;
    // two moments of the stage, so two stretches of its ground
    for (const double moment : {3.0, 40.0}) {
        while (game.clock.time() < moment) {
            game.logic(1.0f / 60.0f);
            game.guiPass(kW, kH, {}, {});
        }
        const std::string tag = std::to_string(int(moment)) + "s";
        const std::string plain = (dir / ("plain-" + tag + ".png")).string();
        ASSERT_EQ(camera->save(game, plain), "");
        // every enemy shot template of the stage, each at a grid of places
        std::vector<std::pair<Entity*, Mask>> laid;
        const Scene& scene = game.scene();
        float dx = 0;  // the second template beside the first
        for (const char* name : {"eshot", "eshot_aimed", "e_shot", "e_aim"}) {
            Entity* t = scene.findByName(name);
            if (!t || !t->isTemplate()) continue;
            const art::SpriteInfo* info = art::findSprite(t->sprite);
            ASSERT_TRUE(info) << name;
            const art::Image img = art::makeSprite(t->sprite);
            for (float y : {-10.f, -2.f, 6.f})
                for (float x : {-18.f, -9.f, 0.f, 9.f, 18.f}) {
                    Entity* e = game.scene().spawn(*t, {x + dx, y, 0.5f}, Quat{});
                    ASSERT_TRUE(e);
                    laid.push_back({e, maskOf(img, info->worldWidth, info->worldHeight,
                                              t->localScale.x, x + dx, y)});
                }
            dx += 2.f;
        }
        ASSERT_FALSE(laid.empty()) << "no enemy shot template in scene " << c.scene;
        const std::string shots = (dir / ("shots-" + tag + ".png")).string();
        ASSERT_EQ(camera->save(game, shots), "");
        const Picture a = load(plain), b = load(shots);
        ASSERT_TRUE(a.rgba && b.rgba);
        for (auto& [e, m] : laid) {
            ASSERT_GE(m.rim.size(), 8u) << "the shot has no rim to speak of";
            ASSERT_GE(m.body.size(), 8u) << "the shot has no bright body to speak of";
            const double rim = contrast(meanLuminance(b, m.rim), meanLuminance(a, m.rim));
            const double body = contrast(meanLuminance(b, m.body), meanLuminance(a, m.body));
            const double best = std::max(rim, body);
            ++probes;
            if (best < worst) {
                worst = best;
                worstAt = e->name + " at (" + std::to_string(int(e->x())) + ", " +
                          std::to_string(int(e->y())) + ") after " + std::to_string(int(moment)) +
                          " s";
            }
            game.scene().requestRemove(*e);
        }
        game.scene().sweep();
    }
    RecordProperty("worst_contrast", std::to_string(worst));
    EXPECT_GE(worst, kMinContrast)
        << "scene " << c.scene << ": " << worstAt << " (pictures in " << dir.string() << ")";
    if (worst >= kMinContrast) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShotContrast,
                         ::testing::Values(ContrastCase{4, "1a"}, ContrastCase{6, "1b"},
                                           ContrastCase{7, "2a"}, ContrastCase{8, "2b"},
                                           ContrastCase{9, "3a"}, ContrastCase{10, "3b"},
                                           ContrastCase{11, "4a"}, ContrastCase{12, "4b"},
                                           ContrastCase{13, "5"}, ContrastCase{17, "final"}),
                         [](const auto& info) {
                             return "Scene" + std::to_string(info.param.scene);
                         });

}  // namespace
}  // namespace tv::sdl
