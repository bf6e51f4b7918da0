// Checks the sprite catalogue: every id draws a plausible picture, grounds tile, sheets fill their
// cells, drawing is repeatable, and the colour rules that keep shots readable hold.
#include "art/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tv::art::Image;
using tv::art::SpriteInfo;

// Walks the sprite catalogue and checks the pixels that come out, first by shape and coverage,
// then by hash, then by average colour. The Catalogue fixture draws the whole set once and hands
// out shared images; tests that need a second drawing call makeSprite or makeSpriteRows themselves
// and compare the result with the shared one. Pixels are 32-bit values with red in the top byte
// and alpha in the lowest, which the small helpers at the top take apart. The plain Sprites tests
// cover ids and row ranges that must give nothing.
int alphaOf(std::uint32_t p) { return int(p & 0xFF); }
float channel(std::uint32_t p, int shift) { return float((p >> shift) & 0xFF) / 255.f; }
// The weights add up to 1, so the result runs from 0 for black to 1 for white; pure green gives
// .7152. The stored values are weighted as they are, with no gamma step.
float luminance(std::uint32_t p) {
    return .2126f * channel(p, 24) + .7152f * channel(p, 16) + .0722f * channel(p, 8);
}

// The size goes into the starting value, width in the upper half and height in the lower, so the
// same pixels in another shape hash differently. Multiplying after each pixel makes the order
// count, and the unsigned product wraps by definition. kPixelHashes holds results of this
// function, so a change to it makes the whole table stale.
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
        // A static local is filled on the first call and lives to the end of the program, so the
        // returned references stay valid across tests. std::less<> lets find take a string_view
        // without making a string. The find result is used unchecked: id must be one that
        // sprites() lists.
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
    // Two sprites with one id would leave a single entry in the fixture's map, the later one
    // overwriting the earlier, so duplicates are looked for here.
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
        // The divisions and pixel loops below rely on a real size and one pixel per position, so
        // these three stop the test.
        ASSERT_GT(img.width, 0);
        ASSERT_GT(img.height, 0);
        ASSERT_EQ(img.rgba.size(), std::size_t(img.width) * std::size_t(img.height));
        EXPECT_EQ(img.width % s.cellsX, 0);
        EXPECT_EQ(img.height % s.cellsY, 0);
        // Limits and aspect apply to one cell, not to the whole sheet. The aspect may be off by
        // 4%, so a 2:1 sprite passes from 1.92 to 2.08.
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
        // Mean difference of two rows per channel, alpha included, on the 0 to 255 scale. The
        // channels become int before the subtraction because unsigned values would wrap below
        // zero.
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
        // For 1024 rows there are 1023 steps and the index is 1002, which leaves the 20 sharpest
        // above it.
        const double strong = steps[steps.size() * 98 / 100];
        // With strong at 4 the seam may reach 7; the added 1 still allows a slight seam where the
        // strip is flat and strong is 0.
        EXPECT_LE(rowDiff(img.height - 1, 0), strong * 1.5 + 1)
            << "98th percentile of neighbour differences " << strong;
    }
    // Without this floor the test would pass when no sprite is marked as tiling.
    EXPECT_GE(strips, 10);  // eight grounds and the two walls
}

TEST_F(Catalogue, SheetsHaveAFrameInEveryCell) {
    for (const SpriteInfo& s : tv::art::sprites()) {
        if (s.cellsX * s.cellsY == 1) continue;
        const Image& img = image(s.id);
        const int cw = img.width / s.cellsX, ch = img.height / s.cellsY;
        for (int cy = 0; cy < s.cellsY; ++cy)
            for (int cx = 0; cx < s.cellsX; ++cx) {
                // Counts pixels above a faint alpha of 24. The index goes down cy whole cells plus
                // y rows, then across cx cells plus x.
                int visible = 0;
                for (int y = 0; y < ch; ++y)
                    for (int x = 0; x < cw; ++x)
                        visible +=
                            alphaOf(
                                img.rgba[std::size_t((cy * ch + y) * img.width + cx * cw + x)]) >
                            24;
                // More than a fiftieth must show: a 64 x 64 cell has 4096 pixels and needs at
                // least 82.
                EXPECT_GT(visible, cw * ch / 50) << s.id << " cell " << cx << "," << cy;
            }
    }
}

TEST_F(Catalogue, DrawingIsRepeatable) {
    // image() drew each sprite in one run over the catalogue, so a picture that depended on state
    // left by an earlier draw could differ here.
    for (const SpriteInfo& s : tv::art::sprites())
        EXPECT_EQ(hashOf(tv::art::makeSprite(s.id)), hashOf(image(s.id))) << s.id;
}

// The pixels every picture had when this table was made: the disk cache, the committed screenshots
// and the replays' pictures rely on drawing never changing by a bit, so a faster drawing path must
// give exactly these. A deliberate change of art updates the table in the same commit.
constexpr std::pair<std::string_view, std::uint64_t> kPixelHashes[] = {
    {"fighter", 0x480da13a556337a5ull},       {"fighter_wing1", 0x58428cd932bd7f30ull},
    {"fighter_wing2", 0xdf4d75172bec81a6ull}, {"fighter_keyboard", 0x838be1b9e8770047ull},
    {"hitbox", 0x6e16c5e942960a37ull},        {"shot", 0xe2db2d4869475eefull},
    {"shot2", 0x4620e1716c08b345ull},         {"bomb", 0x4ca6e00279e31defull},
    {"eshot", 0x36b20602f9e32c83ull},         {"eshot_fast", 0x5efa39703b99ef79ull},
    {"eshot_big", 0x371e9690ad1e2d3full},     {"enemy_dart", 0xfe88cb8559f72f77ull},
    {"enemy_saucer", 0x1af42b82672e3a8full},  {"enemy_bomber", 0xe92005065ec914aaull},
    {"enemy_pod", 0xb1e4f177446000e3ull},     {"enemy_spinner", 0x62a110b1848c6093ull},
    {"enemy_tank", 0x7338e8d26525e97bull},    {"enemy_walker", 0xb9c2bd0b581c5399ull},
    {"enemy_diamond", 0xd883fd6f24e3defeull}, {"enemy_cube", 0xbe7cd710a0a8b9ffull},
    {"enemy_weaver", 0x6b4ebca8613b06a0ull},  {"enemy_diver", 0x877a665d702bc7f1ull},
    {"enemy_circler", 0x3ca080882ba88d6aull}, {"enemy_gunner", 0x4df9d038d1f7ea8bull},
    {"elite1", 0xbf93b31114d10141ull},        {"elite2", 0x2dd7769f115c57e1ull},
    {"elite3", 0x24612b199a2b31c9ull},        {"elite4", 0xa12f91bc14c88e4full},
    {"elite5", 0xffedf124f65c18f3ull},        {"boss1", 0xc096ac737160c8cdull},
    {"boss2", 0x1d71726a25651f2bull},         {"boss3", 0x3de77b44f2774277ull},
    {"boss4", 0x7babea95950e908cull},         {"boss5", 0xa4c78bb28d9b94c3ull},
    {"boss_final", 0xd8231860a476ba99ull},    {"boss_hub", 0x9b506c4f1584acd3ull},
    {"boss_orb", 0x7b0ab76f719f74efull},      {"turret", 0xf63c250a87992973ull},
    {"turret_big", 0xe0b996173cf84697ull},    {"emplacement", 0x5d196d0b4cdf16f7ull},
    {"rock_small", 0x6bd040d674a4e307ull},    {"rock_big", 0x68c15b2431a62e10ull},
    {"wall_left", 0xd4bef879114392ecull},     {"wall_right", 0xd2e67c04c7799992ull},
    {"block", 0x27567539dbb68031ull},         {"pillar", 0x8f34fe70d1398e91ull},
    {"centre_piece", 0x820fe184d4721d9full},  {"piece", 0x1263be0ae11ff8efull},
    {"drifter", 0xe96631cdefa8cdf1ull},       {"cloud", 0x6c498d57c369c301ull},
    {"cloud_dark", 0x78e3a3dd672db2cdull},    {"pickup_crescent", 0xe328093bc79c2ae9ull},
    {"pickup_twin", 0x929580d0a85257e9ull},   {"pickup_plain", 0xc9284f196e1153e9ull},
    {"explosion", 0x0105d87a711c0ed5ull},     {"explosion_big", 0xb950c5263e3bb12bull},
    {"spark", 0xfab05c49ee0473bcull},         {"smoke", 0xa0c25b2858c293c4ull},
    {"hud_band", 0x1393017b298aa583ull},      {"bar", 0xccf07eb7b6f8d673ull},
    {"burst", 0x21b5e8debcc36a3bull},         {"debris", 0x24805072ebaa2c28ull},
    {"warning_band", 0x975acf278ad5982bull},  {"bg_stage1", 0xdb9a73325cf75583ull},
    {"bg_stage2", 0xd90bee2e833d6383ull},     {"bg_stage3", 0xd11b86e1e2913d83ull},
    {"bg_stage4", 0x722ff56c23e4a883ull},     {"bg_stage5", 0x719fd15c00bec883ull},
    {"bg_final", 0x2ae6958ff7297783ull},      {"bg_title", 0xb8def1e2f6604083ull},
    {"bg_ending", 0x564e016c711fff83ull},     {"logo", 0x20daf965d4321c28ull},
    {"title", 0x8430e70771e3a791ull},         {"fade", 0x2efa7a63cc7b7ca3ull},
    {"gameover_bg", 0xb9c369eb15e51f83ull},   {"button", 0x7a201280df7983e9ull},
    {"button_hover", 0x9faf170e2d45ae6dull},  {"button_pressed", 0x1633554abd86745full},
    {"panel", 0xff2b6e6303e7b983ull},         {"focus_ring", 0xca33c0e04c7723d3ull},
    {"rating_1", 0xf3e98dcadb7a6de1ull},      {"rating_2", 0x9c3fa327e6b25d13ull},
    {"rating_3", 0xd63707d7493bd99bull},      {"rating_4", 0xad354e0cca6aaabfull},
    {"rating_5", 0x6bfe2567eec82eb1ull},      {"rating_6", 0x729564eadea75973ull},
    {"rating_7", 0x076f84403c0e9d63ull},
};

TEST_F(Catalogue, EveryPictureKeepsItsExactPixels) {
    std::set<std::string_view> listed;
    for (const auto& [id, hash] : kPixelHashes) {
        listed.insert(id);
        // Checked before image(id), which must not be given an id outside the catalogue. ASSERT
        // also ends the test at the first stale row.
        ASSERT_NE(tv::art::findSprite(id), nullptr) << id << " is no longer in the catalogue";
        EXPECT_EQ(hashOf(image(id)), hash) << id << " draws different pixels";
    }
    // The other direction: a new sprite fails until its hash is added to the table.
    for (const SpriteInfo& s : tv::art::sprites())
        EXPECT_TRUE(listed.contains(s.id)) << s.id << " has no pixel hash in the table";
}

// Threads share a big picture by drawing it in bands: the bands, put together, must be the whole
// picture to the bit. Uneven bands, single rows and odd starts cut through the grounds' sampled
// fields between their samples.
TEST_F(Catalogue, BandsOfRowsMakeExactlyTheWholePicture) {
    int banded = 0;
    for (const SpriteInfo& s : tv::art::sprites()) {
        const Image& whole = image(s.id);
        EXPECT_EQ(tv::art::spriteSize(s.id), std::make_pair(whole.width, whole.height)) << s.id;
        if (!tv::art::drawsInRows(s.id)) continue;
        ++banded;
        const int h = whole.height;
        // With h at 1024 the cuts are 0, 1, 341, 342, 1023 and 1024, giving bands of 1, 340, 1,
        // 681 and 1 rows. Each end is exclusive and is the next band's start, so the bands cover
        // the picture without gap or overlap.
        const int cuts[] = {0, 1, h / 3, h / 3 + 1, h - 1, h};
        for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
            const Image band = tv::art::makeSpriteRows(s.id, cuts[i], cuts[i + 1]);
            ASSERT_EQ(band.width, whole.width) << s.id;
            ASSERT_EQ(band.height, cuts[i + 1] - cuts[i]) << s.id;
            // First pixel of the band in the whole picture. std::equal is given no end for that
            // side, so the band's size is settled by the ASSERTs above first.
            const auto from = whole.rgba.begin() + std::ptrdiff_t(cuts[i]) * whole.width;
            EXPECT_TRUE(std::equal(band.rgba.begin(), band.rgba.end(), from))
                << s.id << " rows " << cuts[i] << ".." << cuts[i + 1];
        }
    }
    EXPECT_TRUE(tv::art::drawsInRows("bg_stage1"));  // the biggest pictures are the point
    EXPECT_GT(banded, 0);
}

TEST(Sprites, BandsOutsideAPictureOrOfAWholeOnlyPictureGiveNothing) {
    const int h = tv::art::spriteSize("bg_stage1").second;
    // In order: a start before the first row, an empty range, a reversed one, an end past the last
    // row, a picture that is not drawn in rows, and an unknown id. As ends are exclusive, h itself
    // would be the last valid one.
    const struct {
        std::string_view id;
        int y0, y1;
    } cases[] = {{"bg_stage1", -1, 4},        {"bg_stage1", 4, 4}, {"bg_stage1", 8, 2},
                 {"bg_stage1", h - 2, h + 1}, {"fighter", 0, 8},   {"no_such_picture", 0, 8}};
    for (const auto& c : cases)
        EXPECT_TRUE(tv::art::makeSpriteRows(c.id, c.y0, c.y1).rgba.empty())
            << c.id << " rows " << c.y0 << ".." << c.y1;
    EXPECT_FALSE(tv::art::drawsInRows("fighter"));
    EXPECT_EQ(tv::art::spriteSize("no_such_picture"), std::make_pair(0, 0));
}

TEST(Sprites, UnknownIdsGiveNothing) {
    // Ids must match in full and in case: none of these may fall back to a near name such as
    // fighter.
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
// Averages the pixels with alpha of at least minAlpha and luminance strictly above minLum. The
// default of -1 lets pure black through, since its luminance is 0.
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
    // If no pixel qualifies the Tone stays all zero, which avoids a division by zero.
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
        // More than an eighth of the solid pixels must be dark: of 800, at least 101.
        EXPECT_GT(dark, solid / 8) << id << " has no dark rim";
    }
    for (const char* g : grounds) {
        const Tone ground = toneOf(image(g), 0);
        EXPECT_LT(ground.lum, .35f) << g << " should be dark enough for shots to read";
        // A ground at .3 asks for a player shot above .7. The enemy shot's margin is smaller and
        // its mean leaves out the dark rim; eshot_fast is not compared with the ground.
        EXPECT_GT(shot.lum - ground.lum, .4f) << g;
        EXPECT_GT(shot2.lum - ground.lum, .4f) << g;
        EXPECT_GT(enemy.lum - ground.lum, .3f) << g;
    }
    // Hostile fire is warm (red over blue), the player's is cool, so the two never read alike.
    EXPECT_GT(enemy.r, enemy.b - .05f);
    // eshot may have up to .05 less red than blue, while eshot_fast needs .2 more red than blue.
    EXPECT_GT(enemyFast.r, enemyFast.b + .2f);
    EXPECT_GT(shot.b, shot.r);
}

}  // namespace
