// The engine's screens as a player sees them, drawn by the window's painter into memory: a paused
// stage is dimmed and says PAUSED, and the keyboard focus is a bright ring round its button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/register.h"
#include "platform/headless/headless.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/snapshot.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

// Pictures go to a fresh folder (TALVON_PICTURES keeps them where it says, to be looked at).
class ScreenPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(image.ok()) << IMG_GetError();
        camera = Snapshotter::open(960, 540, [](const std::string& w) { ADD_FAILURE() << w; });
        ASSERT_TRUE(camera);
        const char* keep = std::getenv("TALVON_PICTURES");
        dir = keep ? fs::path(keep)
                   : fs::temp_directory_path() / ("talvon-screens-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Services s;
        s.ads = &ads;
        s.quit = [] {};
        game = std::make_unique<Game>(gameRegistry(), BuildList::bundled(), s,
                                      std::make_unique<MemorySettingsStorage>());
    }
    void TearDown() override {
        if (!std::getenv("TALVON_PICTURES")) fs::remove_all(dir);
    }
    void frames(int n, std::vector<std::string> keys = {}) {
        for (int i = 0; i < n; ++i) {
            game->input.keysDown = i == 0 ? keys : std::vector<std::string>{};
            game->input.device = InputDevice::Keyboard;
            game->logic(1.0f / 60);
            game->guiPass(960, 540);
        }
    }
    SurfacePtr picture(const std::string& name) {
        const std::string path = (dir / (name + ".png")).string();
        EXPECT_EQ(camera->save(*game, path), "");
        SurfacePtr raw(IMG_Load(path.c_str()));
        return raw ? SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0))
                   : nullptr;
    }
    // Mean brightness (0..765) of a rectangle, and the share of pale yellow pixels in it.
    static double brightness(const SDL_Surface* s, Rect r) {
        double sum = 0;
        int n = 0;
        each(s, r, [&](const Uint8* p) { sum += p[0] + p[1] + p[2], ++n; });
        return n ? sum / n : 0;
    }
    static int yellow(const SDL_Surface* s, Rect r) {
        int n = 0;
        each(s, r, [&](const Uint8* p) { n += p[0] > 200 && p[1] > 170 && p[2] < 190; });
        return n;
    }
    template <class F>
    static void each(const SDL_Surface* s, Rect r, F f) {
        for (int y = std::max(0, int(r.y)); y < std::min(s->h, int(r.y + r.h)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(s->w, int(r.x + r.w)); ++x)
                f(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    }

    ImageInit image;
    std::unique_ptr<Snapshotter> camera;
    fs::path dir;
    HeadlessAds ads;
    std::unique_ptr<Game> game;
};

TEST_F(ScreenPictures, APausedStageIsDimmedAndSaysPaused) {
    ASSERT_TRUE(game->loadScene(5).ok());
    frames(150);  // past the fade-in
    const SurfacePtr running = picture("stage-running");
    frames(2, {"h"});
    const SurfacePtr paused = picture("stage-paused");
    ASSERT_TRUE(running && paused);
    const Rect corner{0, 300, 200, 200};
    EXPECT_LT(brightness(paused.get(), corner), 0.6 * brightness(running.get(), corner))
        << "the paused stage is not dimmed";
    const Rect heading{230, 110, 500, 90};  // where "PAUSED" stands on this canvas
    EXPECT_GT(brightness(paused.get(), heading), 1.5 * brightness(paused.get(), corner))
        << "no PAUSED heading";
}

TEST_F(ScreenPictures, TheKeyboardFocusIsARingRoundItsButton) {
    ASSERT_TRUE(game->loadScene(2).ok());
    frames(150);
    const SurfacePtr before = picture("title");
    frames(2, {"up"});
    const SurfacePtr focused = picture("title-focus");
    ASSERT_TRUE(before && focused);
    // "Press to Start" is at (320, 380, 320, 40) on the title's canvas; its ring just outside
    const Rect top{300, 370, 360, 12};
    EXPECT_GT(yellow(focused.get(), top), 3 * yellow(before.get(), top) + 40)
        << "no focus ring above the focused button";
}

}  // namespace
}  // namespace tv::sdl
