// Hits a player can feel, in pictures from the in-memory renderer: the enemy a shot hits is drawn
// white in the frame of the hit and the next, and as itself two frames later; a lost fighter or an
// elite blown up throws the world's picture for a moment while the HUD stays put; with the
// reduced-flashing option neither happens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "art/art.h"
#include "effects/stageFeel.h"
#include "engine/game.h"
#include "engine/registry.h"
#include "engine/view.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/headless.h"
#include "platform/sdl/camera.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/snapshot.h"

namespace tv::sdl {
namespace {

constexpr int kW = 960, kH = 540;
const std::string kScene = std::string(TALVON_TEST_FIXTURES) + "/feel_stage.json";

struct Shot {
    SurfacePtr rgba;
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    }
};

// The feedback test stage (a gunner at (0, 5) over a still ground, an elite coming in from
// above), drawn by the same painter as the window.
struct Stage {
    HeadlessAds ads;
    std::unique_ptr<Game> game;
    ImageInit image;
    std::unique_ptr<Snapshotter> camera;
    std::filesystem::path dir;
    int taken = 0;

    // `what`: the case, in the name of the pictures' folder.
    explicit Stage(int reducedFlashing, const std::string& what = "") {
        Services s;
        s.ads = &ads;
        game = std::make_unique<Game>(gameRegistry(), BuildList::bundled(), s,
                                      std::make_unique<MemorySettingsStorage>());
        game->settings.setInt("reducedFlashing", reducedFlashing);
        EXPECT_TRUE(game->loadSceneFile(kScene).ok());
        camera = Snapshotter::open(kW, kH, [](const std::string& w) { ADD_FAILURE() << w; });
        const char* keep = std::getenv("TALVON_PICTURES");
        dir = (keep ? std::filesystem::path(keep)
                    : std::filesystem::temp_directory_path() /
                          ("talvon-hit-feel-" + std::to_string(::getpid()))) /
              (::testing::UnitTest::GetInstance()->current_test_info()->name() +
               (what.empty() ? "" : "-" + what) + (reducedFlashing ? "-reduced" : ""));
        std::filesystem::create_directories(dir);
    }
    // Pictures are kept where TALVON_PICTURES says, to be looked at.
    ~Stage() {
        if (!std::getenv("TALVON_PICTURES")) std::filesystem::remove_all(dir.parent_path());
    }
    void frame() {
        game->logic(1.0f / 60.0f);
        game->guiPass(kW, kH, {}, {});
    }
    Shot picture() {
        const std::string path = (dir / ("frame-" + std::to_string(++taken) + ".png")).string();
        EXPECT_EQ(camera->save(*game, path), "");
        SurfacePtr png(IMG_Load(path.c_str()));
        if (!png) return {};
        return {SurfacePtr(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0))};
    }
    const stageFeel& feel() const { return *game->scene().findByName("feel")->get<stageFeel>(); }
    void shootAt(const Entity& target) {
        Entity* t = game->scene().findByName("shot");
        ASSERT_TRUE(t);
        game->scene().spawn(*t, {target.x(), target.y() - 3, 0.5f}, Quat{});
    }
    // Runs frames until a shot lands (the frame of the hit), at most `limit`.
    bool untilHit(int limit) {
        for (int i = 0; i < limit; ++i) {
            frame();
            for (const stageFeel::Burst& b : feel().bursts())
                if (!b.big && b.age == 0) return true;
        }
        return false;
    }
};

// Of the gunner's solid pixels outside the middle (where the hit's burst is drawn over it), the
// share drawn white.
double whiteShare(const Shot& s) {
    const art::Image img = art::makeSprite("enemy_gunner");
    const art::SpriteInfo* info = art::findSprite("enemy_gunner");
    const WorldView v{kW, kH};
    const float ppu = v.pixelsPerUnit();
    const PixelPoint c = v.toPixel(0, 5);
    const float w = info->worldWidth * ppu, h = info->worldHeight * ppu;
    int solid = 0, white = 0;
    for (int y = int(c.y - h / 2); y < int(c.y + h / 2); ++y)
        for (int x = int(c.x - w / 2); x < int(c.x + w / 2); ++x) {
            const int u = int((float(x) + 0.5f - (c.x - w / 2)) / w * float(img.width));
            const int t = int((float(y) + 0.5f - (c.y - h / 2)) / h * float(img.height));
            if (u < 0 || t < 0 || u >= img.width || t >= img.height) continue;
            if ((img.rgba[std::size_t(t * img.width + u)] & 0xFF) < 255) continue;
            if (std::hypot(float(x) - c.x, float(y) - c.y) < 1.15f * ppu) continue;
            ++solid;
            const Uint8* p = s.at(x, y);
            if (std::min({p[0], p[1], p[2]}) >= 235) ++white;
        }
    return solid ? double(white) / solid : 0;
}

TEST(HitFeel, TheEnemyHitIsDrawnWhiteForTwoFramesAndNotWithReducedFlashing) {
    for (const int reduced : {0, 1}) {
        SCOPED_TRACE(reduced ? "reduced flashing" : "flashing");
        Stage s(reduced);
        ASSERT_TRUE(s.camera);
        s.frame();
        const double before = whiteShare(s.picture());
        EXPECT_LT(before, 0.1) << "the gunner is white before any hit";
        const Entity* gunner = s.game->scene().findByName("gunner");
        ASSERT_TRUE(gunner);
        s.shootAt(*gunner);
        ASSERT_TRUE(s.untilHit(20)) << "the shot never hit the gunner";
        const double hit = whiteShare(s.picture());
        s.frame();
        const double next = whiteShare(s.picture());
        s.frame();
        const double later = whiteShare(s.picture());
        if (reduced) {
            EXPECT_LT(hit, 0.1) << "white with reduced flashing";
            EXPECT_LT(next, 0.1) << "white with reduced flashing";
        } else {
            EXPECT_GT(hit, 0.8) << "the gunner is not white in the frame of the hit";
            EXPECT_GT(next, 0.8) << "the flash lasts one frame only";
        }
        EXPECT_LT(later, 0.1) << "still white two frames after the hit";
    }
}

// The mean difference (0..255) of picture `a` moved by (dx, dy) pixels against `b` over the rows
// [top, bottom).
double meanDiff(const Shot& a, const Shot& b, int dx, int dy, int top, int bottom) {
    const Uint8 *pa = a.at(0, 0), *pb = b.at(0, 0);
    const int pitch = a.rgba->pitch;
    double sum = 0;
    int n = 0;
    for (int y = top; y < bottom; y += 3)
        for (int x = 40; x < kW - 40; x += 3) {
            const Uint8 *p = pa + (y + dy) * pitch + (x + dx) * 4, *q = pb + y * pitch + x * 4;
            sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            ++n;
        }
    return sum / (3.0 * n);
}

// The shift of picture `a` against `b` over the rows [top, bottom) that matches best, searched
// within 16 px (every second shift, then the neighbours of the best), with the mean difference
// left at that shift and at none.
struct Shift {
    int dx = 0, dy = 0;
    double error = 0, unmoved = 0;
};
Shift bestShift(const Shot& a, const Shot& b, int top, int bottom) {
    Shift best{0, 0, 1e9, meanDiff(a, b, 0, 0, top, bottom)};
    auto tryShift = [&](int dx, int dy) {
        if (const double e = meanDiff(a, b, dx, dy, top, bottom); e < best.error)
            best = {dx, dy, e, best.unmoved};
    };
    for (int dy = -16; dy <= 16; dy += 2)
        for (int dx = -16; dx <= 16; dx += 2) tryShift(dx, dy);
    const int cx = best.dx, cy = best.dy;
    for (int dy = cy - 1; dy <= cy + 1; ++dy)
        for (int dx = cx - 1; dx <= cx + 1; ++dx) tryShift(dx, dy);
    return best;
}

struct ShakeCase {
    const char* what;
    const char* folder;
    bool elite;  // the elite blown up, else the fighter lost
};

TEST(HitFeel, ABigBlastShakesTheWorldForAMomentNotWithReducedFlashing) {
    for (const ShakeCase c : {ShakeCase{"the fighter lost", "loss", false},
                              ShakeCase{"the elite blown up", "elite", true}}) {
        for (const int reduced : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (reduced ? ", reduced flashing" : ""));
            Stage s(reduced, c.folder);
            ASSERT_TRUE(s.camera);
            Entity* leader = s.game->scene().findByName("leader");
            ASSERT_TRUE(leader);
            if (c.elite) {
                // into view where it parks, one hit from its end, then one shot
                for (int i = 0; i < 600 && leader->y() > 15.01f; ++i) s.frame();
                Behaviour* b = leader->find("jingyingbing2boss");
                ASSERT_TRUE(b);
                const FieldInfo* hp = s.game->registry().find("jingyingbing2boss")->field("hp");
                *static_cast<int*>(hp->access(*b)) = 0;
            }
            s.frame();
            const Shot still = s.picture();
            if (c.elite) {
                s.shootAt(*leader);
                for (int i = 0; i < 30 && s.game->scene().findByName("leader"); ++i) s.frame();
                ASSERT_FALSE(s.game->scene().findByName("leader")) << "the elite lived";
            } else {
                ++blackboard(*s.game).config.dead;
                s.frame();
            }
            const Vec2 thrown = s.game->gui.worldLook().offset;
            const Shot shaken = s.picture();
            const float ppu = WorldView{kW, kH}.pixelsPerUnit();
            // the lower half of the world: ground only, no banner, debris or pop-up
            if (reduced) {
                EXPECT_EQ(thrown, Vec2{});
                EXPECT_LT(meanDiff(shaken, still, 0, 0, 340, 520), 0.5)
                    << "the world moved with reduced flashing";
            } else {
                const Shift world = bestShift(shaken, still, 340, 520);
                EXPECT_GT(std::hypot(thrown.x, thrown.y), 0.2f) << "no shake";
                EXPECT_LT(world.error, 2.0) << "the world is not the same picture moved";
                EXPECT_GT(world.unmoved, 4 * world.error + 1) << "the world is drawn in place";
                EXPECT_NEAR(world.dx, thrown.x * ppu, 1.0);
                EXPECT_NEAR(world.dy, -thrown.y * ppu, 1.0);
            }
            // short: the world is back in place within half a second
            for (int i = 0; i < 30; ++i) s.frame();
            EXPECT_EQ(s.game->gui.worldLook().offset, Vec2{});
            EXPECT_LT(meanDiff(s.picture(), still, 0, 0, 340, 520), 0.5);
        }
    }
}

TEST(HitFeel, TheHudStaysPutWhileTheWorldShakes) {
    Stage s(0);
    ASSERT_TRUE(s.camera);
    blackboard(*s.game).config.playerNum = 999;
    ASSERT_TRUE(s.game->loadScene(4).ok());  // stage 1a, with its HUD over a scrolling ground
    for (int i = 0; i < 240; ++i) s.frame();
    const Shot still = s.picture();
    ++blackboard(*s.game).config.dead;
    s.frame();
    ASSERT_NE(s.game->gui.worldLook().offset, Vec2{}) << "no shake";
    const Shot shaken = s.picture();
    // the HUD's text: nearly every bright pixel of the top band is just as bright while shaking
    int text = 0, kept = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < kW; ++x) {
            const Uint8 *a = still.at(x, y), *b = shaken.at(x, y);
            if (a[0] + a[1] + a[2] < 630) continue;  // the HUD's cream letters
            ++text;
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) ++kept;
        }
    ASSERT_GT(text, 200) << "no HUD text to look at";
    EXPECT_GT(double(kept) / text, 0.97) << "the HUD moved with the world";
}

}  // namespace
}  // namespace tv::sdl
