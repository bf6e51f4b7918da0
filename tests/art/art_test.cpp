// Checks the sprite catalogue: every id draws a plausible picture, grounds tile, sheets fill their
// cells, drawing is repeatable, and the colour rules that keep shots readable hold.
#include "art/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using tv::art::Image;
using tv::art::SpriteInfo;

int alphaOf(std::uint32_t p) { return int(p & 0xFF); }
float channel(std::uint32_t p, int shift) { return float((p >> shift) & 0xFF) / 255.f; }
float luminance(std::uint32_t p) {
    return .2126f * channel(p, 24) + .7152f * channel(p, 16) + .0722f * channel(p, 8);
}

std::uint64_t hashOf(const Image& img) {
    std::uint64_t h =
        1469598103934665603ull ^ std::uint64_t(img.width) << 32 ^ std::uint64_t(img.height);
    for (std::uint32_t p : img.rgba) h = (h ^ p) * 1099511628211ull;
    return h;
}

// Every sprite drawn once and shared by the tests below.
class Catalogue : public ::testing::Test {
protected:
    static const Image& image(std::string_view id) {
        static const std::map<std::string, Image, std::less<>> all = [] {
            std::map<std::string, Image, std::less<>> m;
            for (const SpriteInfo& s : tv::art::sprites())
                m[std::string(s.id)] = tv::art::makeSprite(s.id);
            return m;
        }();
        return all.find(id)->second;
    }
};

TEST_F(Catalogue, HasEveryIdTheGameAsksFor) {
    const char* required[] = {
        "fighter",        "fighter_wing1", "fighter_wing2", "fighter_keyboard",
        "hitbox",         "shot",          "shot2",         "bomb",
        "eshot",          "eshot_fast",    "eshot_big",     "enemy_dart",
        "enemy_saucer",   "enemy_bomber",  "enemy_pod",     "enemy_spinner",
        "enemy_tank",     "enemy_walker",  "enemy_diamond", "enemy_cube",
        "enemy_weaver",   "enemy_diver",   "enemy_circler", "enemy_gunner",
        "elite1",         "elite2",        "elite3",        "elite4",
        "elite5",         "boss1",         "boss2",         "boss3",
        "boss4",          "boss5",         "boss_final",    "boss_hub",
        "boss_orb",       "turret",        "turret_big",    "emplacement",
        "rock_small",     "rock_big",      "wall_left",     "wall_right",
        "block",          "pillar",        "centre_piece",  "piece",
        "drifter",        "cloud",         "cloud_dark",    "pickup_crescent",
        "pickup_twin",    "pickup_plain",  "explosion",     "explosion_big",
        "spark",          "smoke",         "bg_stage1",     "bg_stage2",
        "bg_stage3",      "bg_stage4",     "bg_stage5",     "bg_final",
        "bg_title",       "bg_ending",     "logo",          "title",
        "fade",           "gameover_bg",   "button",        "button_hover",
        "button_pressed", "panel",         "rating_1",      "rating_2",
        "rating_3",       "rating_4",      "rating_5",      "rating_6",
        "rating_7"};
    for (const char* id : required) {
        const SpriteInfo* info = tv::art::findSprite(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info->id, id);
    }
    std::set<std::string_view> seen;
    for (const SpriteInfo& s : tv::art::sprites())
        EXPECT_TRUE(seen.insert(s.id).second) << "duplicate id " << s.id;
    const std::map<std::string_view, std::pair<int, int>> sheets = {
        {"explosion", {4, 4}}, {"explosion_big", {4, 4}}, {"spark", {4, 2}}, {"smoke", {4, 4}}};
    for (const auto& [id, cells] : sheets) {
        const SpriteInfo* info = tv::art::findSprite(id);
        EXPECT_EQ(info->cellsX, cells.first) << id;
        EXPECT_EQ(info->cellsY, cells.second) << id;
    }
}

TEST_F(Catalogue, EverySpriteHasAPlausibleShapeAndCoverage) {
    for (const SpriteInfo& s : tv::art::sprites()) {
        SCOPED_TRACE(std::string(s.id));
        const Image& img = image(s.id);
        ASSERT_GT(img.width, 0);
        ASSERT_GT(img.height, 0);
        ASSERT_EQ(img.rgba.size(), std::size_t(img.width) * std::size_t(img.height));
        EXPECT_EQ(img.width % s.cellsX, 0);
        EXPECT_EQ(img.height % s.cellsY, 0);
        const int cw = img.width / s.cellsX, ch = img.height / s.cellsY;
        if (s.id != "fade") {
            EXPECT_GE(std::min(cw, ch), 32);
            EXPECT_LE(std::max(cw, ch), 1024);
        }
        // Drawn at the aspect the game will stretch it to.
        EXPECT_NEAR(float(cw) / float(ch), s.worldWidth / s.worldHeight,
                    .04f * s.worldWidth / s.worldHeight);
        int opaque = 0, clear = 0;
        for (std::uint32_t p : img.rgba) {
            opaque += alphaOf(p) == 255;
            clear += alphaOf(p) == 0;
        }
        if (s.opaque) {
            EXPECT_EQ(opaque, int(img.rgba.size()));
        } else {
            EXPECT_GT(opaque, 0);
            EXPECT_GT(clear, 0);
        }
    }
}

TEST_F(Catalogue, TilingStripsJoinTopToBottom) {
    int strips = 0;
    for (const SpriteInfo& s : tv::art::sprites()) {
        if (!s.tilesY) continue;
        ++strips;
        SCOPED_TRACE(std::string(s.id));
        const Image& img = image(s.id);
        auto rowDiff = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < img.width; ++x) {
                const std::uint32_t p = img.rgba[std::size_t(a * img.width + x)],
                                    q = img.rgba[std::size_t(b * img.width + x)];
                for (int shift = 0; shift < 32; shift += 8)
                    sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
            }
            return sum / (img.width * 4);
        };
        // The wrap from the bottom row to the top must look like any other pair of neighbouring
        // rows: no sharper than all but the strongest few edges inside the strip.
        std::vector<double> steps;
        for (int y = 0; y + 1 < img.height; ++y) steps.push_back(rowDiff(y, y + 1));
        std::sort(steps.begin(), steps.end());
        const double strong = steps[steps.size() * 98 / 100];
        EXPECT_LE(rowDiff(img.height - 1, 0), strong * 1.5 + 1)
            << "98th percentile of neighbour differences " << strong;
    }
    EXPECT_GE(strips, 10);  // eight grounds and the two walls
}

TEST_F(Catalogue, SheetsHaveAFrameInEveryCell) {
    for (const SpriteInfo& s : tv::art::sprites()) {
        if (s.cellsX * s.cellsY == 1) continue;
        const Image& img = image(s.id);
        const int cw = img.width / s.cellsX, ch = img.height / s.cellsY;
        for (int cy = 0; cy < s.cellsY; ++cy)
            for (int cx = 0; cx < s.cellsX; ++cx) {
                int visible = 0;
                for (int y = 0; y < ch; ++y)
                    for (int x = 0; x < cw; ++x)
                        visible +=
                            alphaOf(
                                img.rgba[std::size_t((cy * ch + y) * img.width + cx * cw + x)]) >
                            24;
                EXPECT_GT(visible, cw * ch / 50) << s.id << " cell " << cx << "," << cy;
            }
    }
}

TEST_F(Catalogue, DrawingIsRepeatable) {
    for (const SpriteInfo& s : tv::art::sprites())
        EXPECT_EQ(hashOf(tv::art::makeSprite(s.id)), hashOf(image(s.id))) << s.id;
}

TEST(Sprites, UnknownIdsGiveNothing) {
    for (const char* id : {"", "fighter2", "FIGHTER", "bg_stage9"}) {
        EXPECT_EQ(tv::art::findSprite(id), nullptr) << id;
        const Image img = tv::art::makeSprite(id);
        EXPECT_EQ(img.width, 0) << id;
        EXPECT_TRUE(img.rgba.empty()) << id;
    }
}

// Mean colour of the solid part of a sprite.
struct Tone {
    float lum = 0, r = 0, g = 0, b = 0;
};
Tone toneOf(const Image& img, int minAlpha, float minLum = -1) {
    Tone t;
    int n = 0;
    for (std::uint32_t p : img.rgba)
        if (alphaOf(p) >= minAlpha && luminance(p) > minLum) {
            t.lum += luminance(p);
            t.r += channel(p, 24);
            t.g += channel(p, 16);
            t.b += channel(p, 8);
            ++n;
        }
    if (n) t = {t.lum / float(n), t.r / float(n), t.g / float(n), t.b / float(n)};
    return t;
}

TEST_F(Catalogue, ShotsStandOutFromEveryStageGround) {
    const char* grounds[] = {"bg_stage1", "bg_stage2", "bg_stage3",
                             "bg_stage4", "bg_stage5", "bg_final"};
    const Tone shot = toneOf(image("shot"), 250), shot2 = toneOf(image("shot2"), 250);
    // an enemy shot's body is bright; its dark rim (the rest of its solid part) keeps it apart
    // from bright ground
    const Tone enemy = toneOf(image("eshot"), 250, .1f),
               enemyFast = toneOf(image("eshot_fast"), 250, .1f);
    for (const char* id : {"eshot", "eshot_fast", "eshot_big"}) {
        const Image img = image(id);
        int solid = 0, dark = 0;
        for (std::uint32_t p : img.rgba)
            if (alphaOf(p) >= 250) {
                ++solid;
                if (luminance(p) < .08f) ++dark;
            }
        EXPECT_GT(dark, solid / 8) << id << " has no dark rim";
    }
    for (const char* g : grounds) {
        const Tone ground = toneOf(image(g), 0);
        EXPECT_LT(ground.lum, .35f) << g << " should be dark enough for shots to read";
        EXPECT_GT(shot.lum - ground.lum, .4f) << g;
        EXPECT_GT(shot2.lum - ground.lum, .4f) << g;
        EXPECT_GT(enemy.lum - ground.lum, .3f) << g;
    }
    // Hostile fire is warm (red over blue), the player's is cool, so the two never read alike.
    EXPECT_GT(enemy.r, enemy.b - .05f);
    EXPECT_GT(enemyFast.r, enemyFast.b + .2f);
    EXPECT_GT(shot.b, shot.r);
}

}  // namespace
