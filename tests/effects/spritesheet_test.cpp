// The sprite-sheet animators: which cell shows when, and sheets without cells.
#include <gtest/gtest.h>

#include <string>

#include "../engine/test_support.h"
#include "effects/tietudonghua.h"
#include "game/register.h"

namespace tv {
namespace {

// The texture as the scene sets it, so an animator that must not touch it can be caught.
constexpr Vec2 kSceneOffset{0.3f, 0.4f};
// Both scene constants must equal the texture values written in sheetScene, or the cases that
// expect an untouched texture fail.
constexpr Vec2 kSceneScale{1, 1};

// Returns a scene with one entity named "sheet" that runs the animator cls. The fields argument is
// a JSON object pasted in as it is, so "{}" leaves the animator on its defaults.
std::string sheetScene(const std::string& cls, const std::string& fields) {
    return R"({"entities": [{"name": "sheet", "textureOffset": [0.3, 0.4], "textureScale": [1, 1],
               "behaviours": {")" +
           cls + R"(": )" + fields + "}}]}";
}

// Compares with a tolerance because offsets such as 1/24 multiples are not exact in float.
void expectTexture(const Entity& e, Vec2 offset, Vec2 scale) {
    EXPECT_NEAR(e.material.textureOffset.x, offset.x, 1e-6);
    EXPECT_NEAR(e.material.textureOffset.y, offset.y, 1e-6);
    EXPECT_NEAR(e.material.textureScale.x, scale.x, 1e-6);
    EXPECT_NEAR(e.material.textureScale.y, scale.y, 1e-6);
}

// ---- acm: the cell follows the clock

struct ClockCase {
    const char* name;
    const char* fields;
    // Clock value in seconds at which the cell is read.
    float clock;
    Vec2 offset, scale;
};

class AcmCells : public ::testing::TestWithParam<ClockCase> {};

// A single long frame is enough because the cell is worked out from the clock and not from a count
// of frames, so no earlier cells need to be played.
TEST_P(AcmCells, ShowTheCellOfTheClockLeftToRightTopRowFirst) {
    const ClockCase& c = GetParam();
    test::TestGame g(gameRegistry());
    g.load(sheetScene("acm", c.fields));
    g.run(1, c.clock);  // one frame as long as the clock value wanted
    expectTexture(*g.find("sheet"), c.offset, c.scale);
}

// The cell is the clock times ten, rounded down, modulo the number of cells. With 4 by 2 cells,
// 0.74 gives cell 7: column 3 and the bottom row, so offset (0.75, 0). 0.81 gives 8, which wraps
// to cell 0 at (0, 0.5), as texture y counts from the bottom. The default strip has 24 cells in
// one row, so 1.25 gives cell 12 at x 12/24. A zero count has no cell to show and the scene's
// texture stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcmCells,
    ::testing::Values(ClockCase{"Cell7At074",
                                R"({"uvAnimationTileX": 4, "uvAnimationTileY": 2})",
                                0.74f,
                                {0.75f, 0},
                                {0.25f, 0.5f}},
                      ClockCase{"BackToCell0At081",
                                R"({"uvAnimationTileX": 4, "uvAnimationTileY": 2})",
                                0.81f,
                                {0, 0.5f},
                                {0.25f, 0.5f}},
                      ClockCase{"Cell5OnTheBottomRow",
                                R"({"uvAnimationTileX": 4, "uvAnimationTileY": 2})",
                                0.55f,
                                {0.25f, 0},
                                {0.25f, 0.5f}},
                      ClockCase{"DefaultStripCell12", "{}", 1.25f, {0.5f, 0}, {1.0f / 24, 1}},
                      ClockCase{
                          "DefaultStripRepeatsAfter24Cells", "{}", 2.45f, {0, 0}, {1.0f / 24, 1}},
                      ClockCase{"ZeroCellsAcrossLeavesTheTexture", R"({"uvAnimationTileX": 0})",
                                0.74f, kSceneOffset, kSceneScale},
                      ClockCase{"ZeroCellsDownLeavesTheTexture", R"({"uvAnimationTileY": 0})",
                                0.74f, kSceneOffset, kSceneScale}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- tietudonghua: one cell per fireRate, at most one per frame

struct StepCase {
    const char* name;
    const char* fields;
    float dt;
    int frames;
    // False when the sheet must have removed itself; the index, offset and scale of such a case
    // are not read.
    bool present;
    // Position in the run after the last frame, counted from 0 and not from the corner of the
    // sheet.
    int index;
    Vec2 offset, scale;
};

class TietudonghuaCells : public ::testing::TestWithParam<StepCase> {};

// Unlike acm, this animator keeps its place between frames, so a case depends on both the number
// of frames and their length.
TEST_P(TietudonghuaCells, StepThroughTheRunFromItsFirstCell) {
    const StepCase& c = GetParam();
    test::TestGame g(gameRegistry());
    g.load(sheetScene("tietudonghua", c.fields));
    g.run(c.frames, c.dt);
    const Entity* e = g.find("sheet");
    ASSERT_EQ(e != nullptr, c.present);
    if (!e) return;
    const auto* anim = e->get<tietudonghua>();
    EXPECT_EQ(anim->index, c.index);
    expectTexture(*e, c.offset, c.scale);
    // The animator's own offset must match the one on the material. Cases that end at index 0 are
    // left out, since they include the sheets without cells, where the material keeps the scene's
    // offset.
    if (c.index > 0) {
        EXPECT_EQ(anim->offset, e->material.textureOffset);
    }
}

constexpr float k60 = 1.0f / 60;
// Cell size of the default sheet, which has four columns and four rows.
constexpr Vec2 kQuarter{0.25f, 0.25f};

// The index steps before the texture is set, so the first frame shows cell 1 and cell 0 appears
// only after a wrap. Offset x is column / columns and y is 1 - (row + 1) / rows. Starting at
// column 1, row 2, index 1 lands in column 2, row 2: (0.5, 0.25). Frames of 0.25 s are longer than
// fireRate, so each makes one step. With once set, the sheet goes when the index reaches 5; a run
// of four cells wraps at 4 and never gets there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TietudonghuaCells,
    ::testing::Values(
        StepCase{"FirstFrameShowsCell1", "{}", k60, 1, true, 1, {0.25f, 0.75f}, kQuarter},
        StepCase{"WaitsFireRateForTheNextCell", "{}", k60, 6, true, 1, {0.25f, 0.75f}, kQuarter},
        StepCase{"NextCellAfterFireRate", "{}", k60, 9, true, 2, {0.5f, 0.75f}, kQuarter},
        // at 4 frames per second it still steps only once a frame
        StepCase{"AtMostOneCellPerFrame", "{}", 0.25f, 3, true, 3, {0.75f, 0.75f}, kQuarter},
        StepCase{"RunWrapsAfterTotalCells", "{}", 0.25f, 4, true, 0, {0, 0.75f}, kQuarter},
        StepCase{"RunStartsAtItsColumnAndRow",
                 R"({"colNumber": 1, "rowNumber": 2})",
                 k60,
                 1,
                 true,
                 1,
                 {0.5f, 0.25f},
                 kQuarter},
        StepCase{"RunContinuesOnTheNextRow",
                 R"({"colCount": 2, "totalCells": 8})",
                 0.25f,
                 3,
                 true,
                 3,
                 {0.5f, 0.5f},
                 {0.5f, 0.25f}},
        StepCase{"OnceStaysBeforeTheSixthCell",
                 R"({"once": true, "totalCells": 8})",
                 0.25f,
                 4,
                 true,
                 4,
                 {0, 0.5f},
                 kQuarter},
        StepCase{"OnceGoesAtTheSixthCell",
                 R"({"once": true, "totalCells": 8})",
                 0.25f,
                 5,
                 false,
                 0,
                 {},
                 {}},
        StepCase{"OnceWithFourCellsLoopsForEver",
                 R"({"once": true})",
                 0.25f,
                 40,
                 true,
                 0,
                 {0, 0.75f},
                 kQuarter},
        StepCase{"ZeroColumnsLeavesTheTexture", R"({"colCount": 0})", 0.25f, 3, true, 0,
                 kSceneOffset, kSceneScale},
        StepCase{"ZeroRowsLeavesTheTexture", R"({"rowCount": 0})", 0.25f, 3, true, 0, kSceneOffset,
                 kSceneScale},
        StepCase{"ZeroCellsLeavesTheTexture", R"({"totalCells": 0})", 0.25f, 3, true, 0,
                 kSceneOffset, kSceneScale}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
