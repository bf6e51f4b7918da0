// The world camera's mapping to window pixels, the part of a picture a material's texture offset
// and scale select, and the frame pacer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/camera.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/texture_rect.h"

namespace tv::sdl {
namespace {

struct ViewCase {
    int w, h;
    float x, y;    // world
    float px, py;  // pixels
};
class CameraMapping : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraMapping, ShowsTheSameHeightCentredWhateverTheShape) {
    const ViewCase& c = GetParam();
    const WorldView v{c.w, c.h};
    const PixelPoint p = v.toPixel(c.x, c.y);
    EXPECT_NEAR(p.x, c.px, 1e-3f);
    EXPECT_NEAR(p.y, c.py, 1e-3f);
}

// 35.9 units tall around y = -0.25 (from -18.2 to 17.7): 540 px give 15.0418 px a unit, 1080 px
// 30.0836; a square window is held to the fighter's 46-unit-wide area: 17.3913 px a unit at 800
INSTANTIATE_TEST_SUITE_P(Shapes, CameraMapping,
                         ::testing::Values(ViewCase{960, 540, 0, 0, 480, 266.2396f},
                                           ViewCase{960, 540, 0, 17.7f, 480, 0},
                                           ViewCase{960, 540, 0, -18.2f, 480, 540},
                                           ViewCase{960, 540, -22, -16, 149.0808f, 506.9081f},
                                           ViewCase{1920, 1080, 0, 0, 960, 532.4791f},
                                           ViewCase{1920, 1080, 10, 5, 1260.8357f, 382.0613f},
                                           ViewCase{1920, 1080, 0, -18.2f, 960, 1080},
                                           ViewCase{800, 800, 0, 14, 400, 152.1739f},
                                           ViewCase{800, 800, 23, 0, 800, 395.6522f},
                                           ViewCase{800, 800, -22, 14, 17.3913f, 152.1739f}));

TEST(CameraMapping, WiderWindowsShowMoreAtTheSidesAndNarrowOnesKeepTheFightersArea) {
    EXPECT_NEAR((WorldView{960, 540}.halfWidth()), 31.9111f, 1e-3f);
    EXPECT_NEAR((WorldView{1920, 1080}.halfWidth()), 31.9111f, 1e-3f);
    EXPECT_NEAR((WorldView{800, 800}.halfWidth()), 23.f, 1e-4f);
    EXPECT_NEAR((WorldView{540, 960}.halfWidth()), 23.f, 1e-4f);
}

// At the lowest point of its area (y = -16) the whole fighter (3.2 units tall, its exhaust
// inside) is on screen with a margin of more than 8 px at 960 x 540.
TEST(CameraMapping, TheWholeFighterShowsAtTheBottomOfItsArea) {
    EXPECT_LT((WorldView{960, 540}.toPixel(0, -16 - 1.6f).y), 540 - 8);
}

// The sprite-sheet animators set offset (u * w, 1 - h - v * h) for the cell in column u, row v
// (rows counted from the top) of a sheet of cells w x h in UV.
Vec2 cellOffset(int u, int v, int cols, int rows) {
    const float w = 1.0f / static_cast<float>(cols), h = 1.0f / static_cast<float>(rows);
    return {static_cast<float>(u) * w, 1.0f - h - static_cast<float>(v) * h};
}

struct CellCase {
    int u, v, cols, rows, width, height;
    float x, y, w, h;  // expected pixel rectangle, top-left origin
};
class SheetCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(SheetCell, OffsetAndScaleSelectThatCellCountingRowsFromTheTop) {
    const CellCase& c = GetParam();
    const Vec2 scale{1.0f / static_cast<float>(c.cols), 1.0f / static_cast<float>(c.rows)};
    const TexturePieces ps = texturePieces(cellOffset(c.u, c.v, c.cols, c.rows), scale);
    ASSERT_EQ(ps.count, 1u);
    const SourceRect r = sourceRect(cellOffset(c.u, c.v, c.cols, c.rows), scale, c.width, c.height);
    EXPECT_NEAR(r.x, c.x, 1e-3f);
    EXPECT_NEAR(r.y, c.y, 1e-3f);
    EXPECT_NEAR(r.w, c.w, 1e-3f);
    EXPECT_NEAR(r.h, c.h, 1e-3f);
    // not mirrored: left to right, top to bottom
    EXPECT_LT(ps.piece[0].u0, ps.piece[0].u1);
    EXPECT_LT(ps.piece[0].v0, ps.piece[0].v1);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetCell,
                         ::testing::Values(CellCase{0, 0, 4, 4, 384, 384, 0, 0, 96, 96},
                                           CellCase{1, 1, 4, 4, 384, 384, 96, 96, 96, 96},
                                           CellCase{2, 3, 4, 4, 384, 384, 192, 288, 96, 96},
                                           CellCase{3, 0, 4, 4, 384, 384, 288, 0, 96, 96},
                                           CellCase{3, 1, 4, 2, 192, 96, 144, 48, 48, 48},
                                           CellCase{0, 0, 1, 1, 40, 128, 0, 0, 40, 128}));

TEST(SheetCell, AWindowPastTheEdgeWrapsAroundInTwoPieces) {
    // half a picture to the right: the left half of the quad shows the right half of the picture
    const TexturePieces ps = texturePieces({0.5f, 0}, {1, 1});
    ASSERT_EQ(ps.count, 2u);
    EXPECT_FLOAT_EQ(ps.piece[0].x0, 0);
    EXPECT_FLOAT_EQ(ps.piece[0].x1, 0.5f);
    EXPECT_FLOAT_EQ(ps.piece[0].u0, 0.5f);
    EXPECT_FLOAT_EQ(ps.piece[0].u1, 1);
    EXPECT_FLOAT_EQ(ps.piece[1].x0, 0.5f);
    EXPECT_FLOAT_EQ(ps.piece[1].u0, 0);
    EXPECT_FLOAT_EQ(ps.piece[1].u1, 0.5f);
    // a scrolling ground a quarter up: the top quarter of the quad shows the bottom of the picture
    const TexturePieces up = texturePieces({0, 0.25f}, {1, 1});
    ASSERT_EQ(up.count, 2u);
    EXPECT_FLOAT_EQ(up.piece[0].y1, 0.25f);
    EXPECT_FLOAT_EQ(up.piece[0].v0, 0.75f);
    EXPECT_FLOAT_EQ(up.piece[0].v1, 1);
    EXPECT_FLOAT_EQ(up.piece[1].v0, 0);
    EXPECT_FLOAT_EQ(up.piece[1].v1, 0.75f);
    // repeated twice across
    EXPECT_EQ(texturePieces({0, 0}, {2, 1}).count, 2u);
    // a negative scale mirrors
    const TexturePieces m = texturePieces({1, 0}, {-1, 1});
    ASSERT_EQ(m.count, 1u);
    EXPECT_FLOAT_EQ(m.piece[0].u0, 1);
    EXPECT_FLOAT_EQ(m.piece[0].u1, 0);
}

struct PaceCase {
    const char* what;
    std::vector<double> elapsed;
    std::vector<int> steps;
};
class Pacing : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, RunsFixedStepsOfRealTime) {
    FramePacer p;
    std::vector<int> got;
    for (double e : GetParam().elapsed) got.push_back(p.advance(e));
    EXPECT_EQ(got, GetParam().steps) << GetParam().what;
}

constexpr double kS = 1.0 / 60;
INSTANTIATE_TEST_SUITE_P(
    Displays, Pacing,
    ::testing::Values(
        PaceCase{"60 Hz display", {kS, kS, kS}, {1, 1, 1}},
        PaceCase{"60 Hz with jitter", {kS * 1.03, kS * 0.97, kS * 1.04}, {1, 1, 1}},
        PaceCase{"120 Hz display", {kS / 2, kS / 2, kS / 2, kS / 2}, {0, 1, 0, 1}},
        PaceCase{"30 Hz display", {kS * 2, kS * 2}, {2, 2}},
        PaceCase{"a stall catches up 3 steps and drops the rest", {kS, 1.01, kS, kS}, {1, 3, 1, 1}},
        PaceCase{"no time, no step", {0, -1, kS}, {0, 0, 1}}));

// A display and a renderer, simulated: each frame takes `work` seconds to draw; a present that
// really waits returns at the display's next refresh, one that does not returns at once.
struct Display {
    bool claimsVsync;
    bool waits;
    int hz;  // 0: not reported (60 in truth)
    int target = 60;
};

struct Presents {
    std::vector<double> at;  // when each present returned
    bool timedAtEnd = false;
    int inWindow(double from, double to) const {
        return static_cast<int>(
            std::count_if(at.begin(), at.end(), [&](double t) { return t >= from && t < to; }));
    }
};

Presents run(const Display& d, double seconds, double work = 0.002, double stallAt = -1) {
    PresentPacer pacer(d.claimsVsync, d.hz, d.target);
    const double refresh = 1.0 / (d.hz > 0 ? d.hz : 60);
    Presents out;
    double t = 0.0123;  // the display's refreshes are at whole multiples of `refresh`
    bool stalled = false;
    while (t < seconds) {
        const bool stall = !stalled && stallAt >= 0 && t >= stallAt;
        stalled = stalled || stall;
        const double before = t + (stall ? 0.2 : work);
        const double after = d.waits ? std::ceil(before / refresh) * refresh : before + 0.0002;
        pacer.presented(before, after);
        out.at.push_back(after);
        t = std::max(after, pacer.nextFrameAt(after));
    }
    out.timedAtEnd = pacer.timed();
    return out;
}

struct PresentCase {
    const char* what;
    Display display;
    int perSecond;
    bool timed;
};
class PresentPacing : public ::testing::TestWithParam<PresentCase> {};

TEST_P(PresentPacing, OnePresentPerRefreshAtTheGamesRateAtMost) {
    const PresentCase& c = GetParam();
    const Presents p = run(c.display, 4);
    // the first window of frames is spent judging the renderer's wait
    EXPECT_NEAR(p.inWindow(1, 3), 2 * c.perSecond, 1) << c.what;
    EXPECT_EQ(p.timedAtEnd, c.timed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Renderers, PresentPacing,
    ::testing::Values(
        PresentCase{
            "a software renderer claims vsync and returns at once", {true, false, 60}, 60, true},
        PresentCase{"the same on a display that reports no rate", {true, false, 0}, 60, true},
        PresentCase{"no vsync at all", {false, false, 60}, 60, true},
        PresentCase{"a real wait for a 60 Hz display is trusted", {true, true, 60}, 60, false},
        PresentCase{"a 144 Hz display still gets 60 frames", {true, true, 144}, 60, true},
        PresentCase{"a 120 Hz display without a real wait", {true, false, 120}, 60, true},
        PresentCase{"a 30 Hz display gets one frame per refresh", {true, true, 30}, 30, false},
        PresentCase{"a game that asks for 30 frames a second", {true, false, 60, 30}, 30, true}));

TEST(PresentPacing, SlowFramesWithoutARealWaitAreStillPacedToTheDisplay) {
    // presents that return at once after 10 ms frames (100 a second unless the timer paces
    // them), and after 16 ms ones (a refresh apart by chance, yet nothing waits)
    for (double work : {0.010, 0.016}) {
        const Presents p = run({true, false, 60}, 4, work);
        EXPECT_NEAR(p.inWindow(1, 3), 120, 1) << work;
        EXPECT_TRUE(p.timedAtEnd) << work;
    }
}

TEST(PresentPacing, AfterAStallFramesGoOnAtTheirRateWithoutABurst) {
    const Presents p = run({true, false, 60}, 4, 0.002, 2.0);
    const auto stall = std::adjacent_find(p.at.begin(), p.at.end(),
                                          [](double a, double b) { return b - a > 0.15; });
    ASSERT_NE(stall, p.at.end());
    const double resumed = *(stall + 1);
    EXPECT_LE(p.inWindow(resumed, resumed + 0.1), 7);
    EXPECT_NEAR(p.inWindow(resumed, resumed + 1), 60, 1);
}

}  // namespace
}  // namespace tv::sdl
