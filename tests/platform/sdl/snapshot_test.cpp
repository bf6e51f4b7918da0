// The headless demo's pictures: the autopilot plays into a stage and the pictures saved through
// the in-memory renderer are real frames of it (right size, the stage drawn, the HUD on top).
#include "platform/sdl/snapshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/demo.h"
#include "platform/headless/headless.h"
#include "platform/headless/memory_use.h"
#include "platform/sdl/handles.h"

namespace tv::sdl {
namespace {

TEST(Snapshot, DemoPicturesAreFramesOfTheGameAtTheAskedSize) {
    ImageInit image;
    ASSERT_TRUE(image.ok()) << IMG_GetError();
    std::vector<std::string> warnings;
    auto camera = Snapshotter::open(960, 540, [&](const std::string& w) { warnings.push_back(w); });
    ASSERT_TRUE(camera) << (warnings.empty() ? "" : warnings[0]);

    // a folder of this run's own: other checkouts may run the same test at the same time
    std::string tmpl = (std::filesystem::temp_directory_path() / "talvon-snapshot-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    std::vector<std::string> labels;
    DemoOptions o;
    o.scene = "4";
    o.minutes = 0.1;  // six seconds: one picture 2.5 s in, one at the end
    o.screenshot = [&](Game& g, const std::string& label) {
        labels.push_back(label);
        EXPECT_EQ(
            camera->save(g, (dir / (label + ".png")).string(), label == "02-end" ? 0.5f : 1.0f),
            "");
    };
    std::ostringstream out;
    ASSERT_EQ(runDemo(o, out), 0) << out.str();
    ASSERT_EQ(labels, (std::vector<std::string>{"01-scene4", "02-end"}));

    for (const auto& [label, width] :
         std::map<std::string, int>{{"01-scene4", 960}, {"02-end", 480}}) {
        SurfacePtr pic(IMG_Load((dir / (label + ".png")).string().c_str()));
        ASSERT_TRUE(pic) << label << ": " << IMG_GetError();
        EXPECT_EQ(pic->w, width) << label;
        EXPECT_EQ(pic->h, width * 540 / 960) << label;
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(pic.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(rgba);
        // the stage's ground fills the frame: many colours, and hardly any black
        const auto* px = static_cast<const Uint32*>(rgba->pixels);
        std::map<Uint32, int> colours;
        int black = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const Uint32 c = px[y * rgba->pitch / 4 + x];
                ++colours[c];
                if ((c & 0x00FFFFFFu) == 0) ++black;
            }
        EXPECT_GT(colours.size(), 500u) << label;
        EXPECT_LT(black, rgba->w * rgba->h / 20) << label;
        // the HUD's "Score: " label is light text over the dark ground, top left
        int light = 0;
        const int x0 = rgba->w * 120 / 960, x1 = rgba->w * 250 / 960, y0 = rgba->h * 25 / 540,
                  y1 = rgba->h * 60 / 540;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Uint8* c = reinterpret_cast<const Uint8*>(&px[y * rgba->pitch / 4 + x]);
                if (c[0] > 200 && c[1] > 200) ++light;
            }
        EXPECT_GT(light, 50) << label;
    }
    std::filesystem::remove_all(dir);
}

TEST(Snapshot, HundredsOfPicturesHoldNoMoreThanTheFirstFew) {
    // a long demo took a picture per scene and kept every score text and sprite turn it drew
    if (BuildList::bundled().path(4).empty()) GTEST_SKIP() << "no stage scene 4 yet";
    ImageInit image;
    auto camera = Snapshotter::open(480, 270, [](const std::string&) {});
    ASSERT_TRUE(camera);
    HeadlessAds ads;
    Services services;
    services.ads = &ads;
    Game g(gameRegistry(), BuildList::bundled(), services,
           std::make_unique<MemorySettingsStorage>());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("talvon-snapshot-many-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    // every sprite drawn once first (the gallery shows them all), so a sprite the stage brings
    // in late is not taken for growth
    if (!BuildList::bundled().path(15).empty()) {
        ASSERT_TRUE(g.loadScene(15).ok());
        for (int i = 0; i < 3; ++i) {
            g.logic(1.0f / 60);
            g.guiPass(960, 540, {}, {});
        }
        ASSERT_EQ(camera->save(g, path, 1.0f), "");
    }
    ASSERT_TRUE(g.loadScene(4).ok());
    Autopilot pilot;
    std::size_t after20 = 0;
    for (int picture = 1; picture <= 100; ++picture) {
        for (int i = 0; i < 20; ++i) {
            const std::string press = pilot.decide(g, g.input);
            g.logic(1.0f / 60);
            g.guiPass(960, 540, {}, press);
            g.audio.take();
        }
        blackboard(g).config.playerScore += 1234;  // a new score text in every picture
        ASSERT_EQ(camera->save(g, path, 1.0f), "");
        if (picture == 20) after20 = memoryUse().heapBytes;
    }
    std::remove(path.c_str());
    if (after20 == 0) GTEST_SKIP() << "this system does not say how much heap is in use";
    const std::size_t end = memoryUse().heapBytes;
    EXPECT_LT(end, after20 + (1u << 20))
        << "the heap grew by " << (end - after20) / 1024 << " KiB over 80 pictures";
}

}  // namespace
}  // namespace tv::sdl
