// A stage's first frame is hidden under its fade's full cover: the pictures behind it are made on
// worker threads meanwhile, and every frame must look exactly as when each picture is made on the
// game's thread the moment it is first drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../engine/test_support.h"
#include "game/register.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/picture_workers.h"
#include "platform/sdl/render.h"

namespace tv::sdl {
namespace {

constexpr int kW = 480, kH = 270;

// A memory canvas with its own painter (its own picture caches).
struct Canvas {
    explicit Canvas(bool hideCovered) {
        painter = std::make_unique<FramePainter>(renderer.get(), nullptr);
        painter->setHideCovered(hideCovered);
    }
    std::vector<std::uint32_t> paint(const Game& game) {
        painter->draw(game, kW, kH);
        std::vector<std::uint32_t> px(static_cast<std::size_t>(kW * kH));
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4);
        painter->endFrame();
        return px;
    }
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32)};
    RendererPtr renderer{surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr};
    std::unique_ptr<FramePainter> painter;
};

std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(CoveredFrame, PicturesMadeBehindTheCoverLookAsPicturesMadeAtOnce) {
    if (!haveArt()) GTEST_SKIP() << "this build has no art";
    const std::string keep = assetCacheFolder();
    setAssetCacheFolder("");  // drawn from the art each time, no disk cache in between
    TtfInit ttf;
    test::TestGame g{gameRegistry()};
    // upright, turned, scaled, and tinted steadily (baked into a copy after a few frames)
    g.load(R"({"entities": [
        {"name": "f", "pos": [0, -10], "sprite": "fighter"},
        {"name": "s", "pos": [-12, 6], "rotZ": 30, "sprite": "enemy_saucer"},
        {"name": "p", "pos": [14, 2], "scale": [1.5, 1.5], "sprite": "pillar"},
        {"name": "c", "pos": [4, 12], "sprite": "cloud", "color": [1, 0.8, 0.6, 0.7]}]})");
    Canvas hiding(true), atOnce(false);
    ASSERT_TRUE(hiding.renderer && atOnce.renderer) << SDL_GetError();
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Gui& ui = g->gui;
        ui.beginPass(kW, kH, {});
        // a fade-in: two frames at full black, then seen through, then gone
        const float cover = frame < 2 ? 1.0f : frame < 4 ? 0.6f : 0.0f;
        ui.color = {1, 1, 1, cover};
        if (cover > 0) ui.drawTexture({0, 0, kW, kH}, "black");
        ui.color = {1, 1, 1, 1};
        const std::vector<std::uint32_t> a = hiding.paint(*g), b = atOnce.paint(*g);
        EXPECT_EQ(differing(a, b), 0u);
        if (frame == 0) {
            EXPECT_GT(hiding.painter->textures().beingMade(), 0) << "made on the game's thread";
            EXPECT_EQ(a[static_cast<std::size_t>(kW * 200 + 240)], 0xFF000000u);  // RGBA32 black
        }
        if (frame == 2) {
            EXPECT_EQ(hiding.painter->textures().beingMade(), 0);
        }
        if (frame == 4) {
            EXPECT_NE(a, std::vector<std::uint32_t>(a.size(), a[0])) << "drew nothing";
        }
    }
    setAssetCacheFolder(keep);
}

// A window holds a scene's steps while its cover waits for art: a fresh cache's first covered
// frame waits (a ground takes milliseconds to draw), covered frames stop waiting once everything is
// made, and the frame that shows the scene then looks as if all was made at once.
TEST(CoveredFrame, TheCoverWaitsForTheArtUntilItIsAllMade) {
    if (!haveArt()) GTEST_SKIP() << "this build has no art";
    const std::string keep = assetCacheFolder();
    setAssetCacheFolder("");
    TtfInit ttf;
    test::TestGame g{gameRegistry()};
    g.load(R"({"entities": [
        {"name": "ground", "pos": [0, 0], "scale": [4, 4], "sprite": "bg_stage1"},
        {"name": "f", "pos": [0, -10], "sprite": "fighter"}]})");
    Canvas hiding(true), atOnce(false);
    ASSERT_TRUE(hiding.renderer && atOnce.renderer) << SDL_GetError();
    auto frame = [&](Canvas& c, bool covered) {
        Gui& ui = g->gui;
        ui.beginPass(kW, kH, {});
        if (covered) ui.drawTexture({0, 0, kW, kH}, "black");
        return c.paint(*g);
    };
    frame(hiding, true);
    EXPECT_TRUE(hiding.painter->coverWaitsForArt()) << "the ground was made before the cover";
    int covered = 1;
    while (hiding.painter->coverWaitsForArt() && covered < 500) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame(hiding, true);
        ++covered;
    }
    EXPECT_FALSE(hiding.painter->coverWaitsForArt()) << "still waiting after " << covered;
    EXPECT_EQ(differing(frame(hiding, false), frame(atOnce, false)), 0u);
    EXPECT_FALSE(hiding.painter->coverWaitsForArt()) << "a frame seen never waits";
    setAssetCacheFolder(keep);
}

// The pool ends with work still queued (a scene left before its pictures were needed), and a
// picture nobody wants any more is not made when its turn comes.
TEST(PictureWorkers, EndWithWorkQueuedAndMakeNothingLetGo) {
    std::atomic<bool> started{false}, go{false}, madeUnwanted{false};
    std::vector<std::shared_ptr<PictureJob>> jobs;
    std::shared_ptr<PictureJob> unwanted;
    {
        PictureWorkers workers(1);
        jobs.push_back(workers.run([&] {
            started = true;
            while (!go) std::this_thread::yield();
            Picture p;
            p.width = 1;
            return p;
        }));
        while (!started) std::this_thread::yield();  // the one worker is busy: the rest waits
        unwanted = workers.run([&] {
            madeUnwanted = true;
            return Picture{};
        });
        unwanted->letGo();
        for (int i = 0; i < 20; ++i) jobs.push_back(workers.run([] { return Picture{}; }));
        go = true;
    }
    EXPECT_FALSE(madeUnwanted);
    EXPECT_TRUE(unwanted->done());
    for (const auto& j : jobs) EXPECT_TRUE(j->done());
    EXPECT_EQ(jobs.front()->wait().width, 1);
}

}  // namespace
}  // namespace tv::sdl
