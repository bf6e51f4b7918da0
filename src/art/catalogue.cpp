// The sprite catalogue: ids, natural sizes, pixel sizes and the function that draws each one.
#include <array>

#include "art/art.h"
#include "art/draw.h"

namespace tv::art {

namespace {

using DrawFn = Canvas (*)(int, int, int);
using RowsFn = Canvas (*)(int, int, int, int, int);  // a band of rows of the same picture

// A table row pairing the public SpriteInfo with what is needed to paint it. Rows are filled by
// position, so a new field belongs at the end with a default, as rows has; anywhere else it shifts
// the meaning of the values in the whole table.
struct Entry {
    SpriteInfo info;
    // One cell, not the whole sheet: spriteSize() multiplies these by the cell counts in info.
    int cellW, cellH;  // pixels per cell
    DrawFn draw;
    // Handed unchanged to draw and rows, and its meaning belongs to the function: 1 is the
    // piercing shot for draw::shot but the big blast for draw::explosion.
    int variant;
    // Null means the picture can only be made whole; the ground rows of the table set it.
    RowsFn rows = nullptr;
};

// A single picture is a sheet of 1 by 1 cells, so spriteSize() needs no special case for it.
constexpr SpriteInfo spr(std::string_view id, float w, float h) {
    return {id, w, h, 1, 1, false, false};
}
// cx and cy count the cells across and down. "explosion" has 4 by 4 cells of 96 pixels, which
// makes an image of 384 by 384.
constexpr SpriteInfo sheet(std::string_view id, float w, float h, int cx, int cy) {
    return {id, w, h, cx, cy, false, false};
}
// The 48 by 96 units must agree with kWidth and kPeriod in draw_backgrounds.cpp. At 512 by 1024
// pixels that is about 10.67 pixels per unit in both directions.
constexpr SpriteInfo ground(std::string_view id) { return {id, 48, 96, 1, 1, true, true}; }
constexpr SpriteInfo screen(std::string_view id) { return {id, 44, 35.2f, 1, 1, true, false}; }

// Each row keeps its cell's pixel proportions equal to its natural ones, so nothing is stretched:
// "fighter_wing1" has 224 / 5.6 = 128 / 3.2 = 40 pixels per unit. Keep that ratio when changing
// either size.
constexpr Entry kEntries[] = {
    // player
    {spr("fighter", 3.2f, 3.2f), 128, 128, draw::fighter, 0},
    {spr("fighter_wing1", 5.6f, 3.2f), 224, 128, draw::fighter, 1},
    {spr("fighter_wing2", 4.6f, 3.2f), 184, 128, draw::fighter, 2},
    {spr("fighter_keyboard", 3.2f, 3.2f), 128, 128, draw::fighter, 3},
    {spr("hitbox", 1.6f, 1.6f), 96, 96, draw::hitbox, 0},
    {spr("shot", .5f, 1.6f), 40, 128, draw::shot, 0},
    {spr("shot2", .6f, 3.f), 40, 200, draw::shot, 1},
    {spr("bomb", 1.4f, 1.4f), 80, 80, draw::shot, 2},
    // enemy shots
    {spr("eshot", 1.5f, 1.5f), 96, 96, draw::enemyShot, 0},
    {spr("eshot_fast", 1.2f, 2.f), 72, 120, draw::enemyShot, 1},
    {spr("eshot_big", 2.2f, 2.2f), 128, 128, draw::enemyShot, 2},
    // common and patterned enemies, all facing down the screen
    {spr("enemy_dart", 2.4f, 2.4f), 96, 96, draw::enemy, 0},
    {spr("enemy_saucer", 3.f, 3.f), 112, 112, draw::enemy, 1},
    {spr("enemy_bomber", 4.f, 3.2f), 160, 128, draw::enemy, 2},
    {spr("enemy_pod", 2.4f, 2.8f), 96, 112, draw::enemy, 3},
    {spr("enemy_spinner", 2.8f, 2.8f), 112, 112, draw::enemy, 4},
    {spr("enemy_tank", 3.f, 3.6f), 100, 120, draw::enemy, 5},
    {spr("enemy_walker", 3.2f, 3.2f), 128, 128, draw::enemy, 6},
    {spr("enemy_diamond", 2.4f, 3.f), 96, 120, draw::enemy, 7},
    {spr("enemy_cube", 2.6f, 2.6f), 104, 104, draw::enemy, 8},
    {spr("enemy_weaver", 3.2f, 2.4f), 128, 96, draw::enemy, 9},
    {spr("enemy_diver", 2.4f, 3.2f), 96, 128, draw::enemy, 10},
    {spr("enemy_circler", 2.8f, 2.8f), 112, 112, draw::enemy, 11},
    {spr("enemy_gunner", 3.2f, 3.2f), 128, 128, draw::enemy, 12},
    // elites and bosses
    {spr("elite1", 6.f, 5.f), 192, 160, draw::elite, 1},
    {spr("elite2", 6.f, 5.f), 192, 160, draw::elite, 2},
    {spr("elite3", 6.f, 5.f), 192, 160, draw::elite, 3},
    {spr("elite4", 6.f, 5.f), 192, 160, draw::elite, 4},
    {spr("elite5", 6.f, 5.f), 192, 160, draw::elite, 5},
    {spr("boss1", 16.f, 12.f), 320, 240, draw::boss, 1},
    {spr("boss2", 16.f, 12.f), 320, 240, draw::boss, 2},
    {spr("boss3", 16.f, 12.f), 320, 240, draw::boss, 3},
    {spr("boss4", 16.f, 12.f), 320, 240, draw::boss, 4},
    {spr("boss5", 16.f, 12.f), 320, 240, draw::boss, 5},
    {spr("boss_final", 22.f, 16.f), 352, 256, draw::boss, 6},
    {spr("boss_hub", 6.f, 6.f), 192, 192, draw::bossHub, 0},
    {spr("boss_orb", 1.8f, 1.8f), 72, 72, draw::bossOrb, 0},
    // turrets and emplacements, barrels pointing down the screen
    {spr("turret", 2.4f, 2.4f), 96, 96, draw::turret, 0},
    {spr("turret_big", 3.6f, 3.6f), 128, 128, draw::turret, 1},
    {spr("emplacement", 5.f, 4.f), 160, 128, draw::turret, 2},
    // terrain
    {spr("rock_small", 2.5f, 2.5f), 96, 96, draw::rock, 0},
    {spr("rock_big", 5.f, 4.5f), 160, 144, draw::rock, 1},
    {{"wall_left", 6.f, 24.f, 1, 1, false, true}, 128, 512, draw::wall, 0},
    {{"wall_right", 6.f, 24.f, 1, 1, false, true}, 128, 512, draw::wall, 1},
    {spr("block", 4.f, 4.f), 128, 128, draw::block, 0},
    {spr("pillar", 2.4f, 9.6f), 64, 256, draw::block, 1},
    {spr("centre_piece", 8.f, 8.f), 256, 256, draw::block, 2},
    {spr("piece", 2.f, 2.f), 64, 64, draw::block, 3},
    {spr("drifter", 3.f, 3.f), 96, 96, draw::block, 4},
    {spr("cloud", 12.f, 6.f), 256, 128, draw::cloud, 0},
    {spr("cloud_dark", 12.f, 6.f), 256, 128, draw::cloud, 1},
    // pickups
    {spr("pickup_crescent", 1.8f, 1.8f), 80, 80, draw::pickup, 0},
    {spr("pickup_twin", 1.8f, 1.8f), 80, 80, draw::pickup, 1},
    {spr("pickup_plain", 1.8f, 1.8f), 80, 80, draw::pickup, 2},
    // effects: frames read left to right, top to bottom
    {sheet("explosion", 4.f, 4.f, 4, 4), 96, 96, draw::explosion, 0},
    {sheet("explosion_big", 9.f, 9.f, 4, 4), 128, 128, draw::explosion, 1},
    {sheet("spark", 1.5f, 1.5f, 4, 2), 48, 48, draw::spark, 0},
    {sheet("smoke", 3.f, 3.f, 4, 4), 64, 64, draw::smoke, 0},
    // feedback the GUI draws over the world
    {spr("hud_band", 44.f, 4.f), 352, 32, draw::feel, 0},
    {spr("bar", 8.f, 1.f), 256, 32, draw::feel, 1},
    {spr("burst", 2.f, 2.f), 64, 64, draw::feel, 2},
    {spr("debris", 1.f, 1.f), 32, 32, draw::feel, 3},
    {spr("warning_band", 44.f, 5.f), 352, 40, draw::feel, 4},
    // grounds, one per stage theme
    {ground("bg_stage1"), 512, 1024, draw::background, 1, draw::backgroundRows},
    {ground("bg_stage2"), 512, 1024, draw::background, 2, draw::backgroundRows},
    {ground("bg_stage3"), 512, 1024, draw::background, 3, draw::backgroundRows},
    {ground("bg_stage4"), 512, 1024, draw::background, 4, draw::backgroundRows},
    {ground("bg_stage5"), 512, 1024, draw::background, 5, draw::backgroundRows},
    {ground("bg_final"), 512, 1024, draw::background, 6, draw::backgroundRows},
    {ground("bg_title"), 512, 1024, draw::background, 7, draw::backgroundRows},
    {ground("bg_ending"), 512, 1024, draw::background, 8, draw::backgroundRows},
    // screens
    {spr("logo", 32.f, 12.f), 512, 192, draw::logo, 0},
    {spr("title", 40.f, 20.f), 512, 256, draw::title, 0},
    {screen("fade"), 40, 32, draw::fade, 0},
    {screen("gameover_bg"), 640, 512, draw::gameOver, 0},
    {spr("button", 12.f, 3.f), 256, 64, draw::button, 0},
    {spr("button_hover", 12.f, 3.f), 256, 64, draw::button, 1},
    {spr("button_pressed", 12.f, 3.f), 256, 64, draw::button, 2},
    {spr("panel", 24.f, 16.f), 384, 256, draw::panel, 0},
    {spr("focus_ring", 3.f, 3.f), 64, 64, draw::focusRing, 0},
    {spr("rating_1", 3.f, 3.f), 128, 128, draw::rating, 1},
    {spr("rating_2", 3.f, 3.f), 128, 128, draw::rating, 2},
    {spr("rating_3", 3.f, 3.f), 128, 128, draw::rating, 3},
    {spr("rating_4", 3.f, 3.f), 128, 128, draw::rating, 4},
    {spr("rating_5", 3.f, 3.f), 128, 128, draw::rating, 5},
    {spr("rating_6", 3.f, 3.f), 128, 128, draw::rating, 6},
    {spr("rating_7", 3.f, 3.f), 128, 128, draw::rating, 7},
};

// Taken from the table itself, so adding a row also resizes kInfos.
constexpr std::size_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);

// The infos copied out at compile time into an array of their own, because a span needs them side
// by side and in kEntries the other fields lie between them. The order must stay that of kEntries:
// findSprite() uses an index from one table in the other.
constexpr std::array<SpriteInfo, kCount> kInfos = [] {
    std::array<SpriteInfo, kCount> out{};
    for (std::size_t i = 0; i < kCount; ++i) out[i] = kEntries[i].info;
    return out;
}();

// Linear search behind the lookups by id. The first match wins, so a later row with a duplicate id
// would be unreachable. The result points into kEntries itself, which lets findSprite() turn it
// back into an index.
const Entry* findEntry(std::string_view id) {
    for (const Entry& e : kEntries)
        if (e.info.id == id) return &e;
    return nullptr;
}

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run and lists the
// sprites in table order.
std::span<const SpriteInfo> sprites() { return kInfos; }

// Decided from the id's text without consulting the catalogue. The prefix takes in "eshot",
// "eshot_fast" and "eshot_big" but not the player's "shot", and a new id beginning with "eshot"
// joins them automatically.
bool drawnOnTop(std::string_view id) { return id.starts_with("eshot") || id == "hitbox"; }

const SpriteInfo* findSprite(std::string_view id) {
    const Entry* e = findEntry(id);
    // The distance from the start of kEntries is the row number: "fighter_wing1" is row 1 and
    // gives &kInfos[1].
    return e ? &kInfos[std::size_t(e - kEntries)] : nullptr;
}

// Size in pixels of the image makeSprite() is expected to give, with the cells of a sheet
// included: "spark" is 4 * 48 by 2 * 48, or 192 by 96. An unknown id gives {0, 0}.
std::pair<int, int> spriteSize(std::string_view id) {
    const Entry* e = findEntry(id);
    if (!e) return {0, 0};
    return {e->cellW * e->info.cellsX, e->cellH * e->info.cellsY};
}

// Tells a caller whether makeSpriteRows() can serve this id; false for an unknown id too.
bool drawsInRows(std::string_view id) {
    const Entry* e = findEntry(id);
    return e && e->rows;
}

Image makeSpriteRows(std::string_view id, int y0, int y1) {
    const Entry* e = findEntry(id);
    // The tests run left to right, so e is known to be non-null before e->rows is read. The range
    // is half open and must hold at least one row: for a ground, 0 to 1024 passes, while 5 to 5 or
    // an end of 1025 gives an empty Image.
    if (!e || !e->rows || y0 < 0 || y1 <= y0 || y1 > spriteSize(id).second) return {};
    // The full cell height goes in, not y1 - y0, because the picture is laid out for its whole
    // size and the band merely selects rows from it.
    return e->rows(e->cellW, e->cellH, e->variant, y0, y1).toImage();
}

// The drawing function receives the size of one cell even for a sheet, so a sheet's function has
// to lay out the cells itself. An unknown id gives an empty Image.
Image makeSprite(std::string_view id) {
    const Entry* e = findEntry(id);
    if (!e) return {};
    return e->draw(e->cellW, e->cellH, e->variant).toImage();
}

}  // namespace tv::art
