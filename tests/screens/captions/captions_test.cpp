// Tips, fading captions, rating captions and the caption scene: when they show, move, fade and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../engine/test_support.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv {
namespace {

// Frames of 1/32 s keep every clock and scene time exact, so the 5 s and 10 s marks fall on
// whole frames.
constexpr float kDt = 1.0f / 32.0f;
// A sentinel compared exactly, so no real expected value in a Check may be -1. The -15 used for a
// caption further down is an opacity, not a removal.
constexpr float kGone = -1.0f;

// Frames are counted from the scene load and must ascend within a list, because the tests run the
// difference to the previous check.
struct Check {
    int frame;
    float value;  // y of a tip or opacity of a caption; kGone = removed by then
};

// ---- tips

struct TipCase {
    // The name becomes the suffix of the generated test's name, so it must be unique in its list
    // and hold letters and digits.
    const char* name;
    float startY;
    double monsterSpeed;
    int app;
    int framesBeforeScene;  // the clock runs from program start, not from the scene load
    std::vector<Check> checks;
};

class TipBanner : public ::testing::TestWithParam<TipCase> {};

TEST_P(TipBanner, SlidesToItsLineWaitsForAppThenRisesOut) {
    const TipCase& c = GetParam();
    test::TestGame g(gameRegistry());
    // These frames move the clock on while no tip exists. With 96 of them the tip starts at 3 s,
    // already past an app of 2.
    g.run(c.framesBeforeScene, kDt);
    // The parameters go through std::to_string, which writes six decimals. 0.96875 survives that
    // unchanged, so the tip starts on an exact binary fraction.
    g.load(R"({"entities": [{"name": "tip", "pos": [0.5, )" + std::to_string(c.startY) +
           R"(], "behaviours": {"tips": {"monsterSpeed": )" + std::to_string(c.monsterSpeed) +
           R"(, "app": )" + std::to_string(c.app) + "}}}]}");
    int frame = 0;
    for (const Check& k : c.checks) {
        g.run(k.frame - frame, kDt);
        frame = k.frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Looked up afresh at each check, since the frames just run may have removed the entity
        // and left an older pointer dangling.
        const Entity* tip = g.find("tip");
        if (k.value == kGone) {
            EXPECT_EQ(tip, nullptr);
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(tip, nullptr);
            EXPECT_NEAR(tip->y(), k.value, 1e-5);
        }
    }
}

// In the first case the rise is 0.00625 a frame: 29 frames after frame 64 give 0.8125 + 0.18125 =
// 0.99375. Frame 94 lands on about 1.0, where rounding decides whether the tip has left, so the
// check skips to 95; the app 0 case skips frame 11 likewise. From 1.05 one step down gives
// 1.01875, still above the top edge, so that tip goes in frame 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TipBanner,
    ::testing::Values(
        // 1/32 down per frame: passes 0.84 in frame 5 and waits at 0.8125 until the clock is 2
        // (frame 64), then rises 0.2 screen heights per second and leaves through the top
        TipCase{"WaitsUntilApp",
                0.96875f,
                1.0,
                2,
                0,
                {{4, 0.84375f},
                 {5, 0.8125f},
                 {63, 0.8125f},
                 {64, 0.8125f},
                 {65, 0.81875f},
                 {93, 0.99375f},
                 {95, kGone}}},
        TipCase{"AppZeroRisesFromItsFirstFrame",
                0.96875f,
                1.0,
                0,
                0,
                {{1, 0.9375f}, {2, 0.94375f}, {10, 0.99375f}, {12, kGone}}},
        TipCase{"NegativeAppRisesFromItsFirstFrame",
                0.96875f,
                1.0,
                -3,
                0,
                {{1, 0.9375f}, {2, 0.94375f}}},
        TipCase{"AtTheTopAfterItsFirstMoveGoesAtOnce", 1.05f, 1.0, 5, 0, {{1, kGone}}},
        TipCase{
            "ArrivingAfterAppRisesAtOnce", 0.96875f, 1.0, 2, 96, {{5, 0.8125f}, {6, 0.81875f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- fading captions

struct FadeCase {
    const char* name;
    const char* cls;
    // The count of super continues is compared with the caption's own condition, while return3 is
    // the flag that tipsvalue3 waits for.
    int superctn;
    bool return3;
    bool fades;  // false: the caption's condition never holds
};

class FadingCaption : public ::testing::TestWithParam<FadeCase> {};

// One timeline serves each caption class whose condition holds. Where it does not hold, the
// caption has to stay in the scene with its opacity unchanged.
TEST_P(FadingCaption, FadesInShowsFadesOutAndGoesOnlyWhileItsConditionHolds) {
    const FadeCase& c = GetParam();
    test::TestGame g(gameRegistry());
    // Both values are in place before the first frame of the scene runs, so the caption's
    // condition already has its final answer in frame 1.
    blackboard(*g).config.superctn = c.superctn;
    blackboard(*g).stageconfig.return3 = c.return3;
    g.load(R"({"entities": [{"name": "cap", "color": [1, 1, 1, 0], "behaviours": {")" +
           std::string(c.cls) + R"(": {}}}]})");
    // per frame, not per second: opaque after 10 frames; exactly at 5 s neither in nor out;
    // exactly at 10 s still there
    const std::vector<Check> fading{{1, 0.1f},   {10, 1.0f},  {11, 1.0f},    {160, 1.0f},
                                    {161, 0.9f}, {170, 0.0f}, {320, -15.0f}, {321, kGone}};
    // The second check lies beyond frame 321, when a running caption would be gone, so it also
    // proves that an idle one is not removed on time alone.
    const std::vector<Check> untouched{{10, 0.0f}, {330, 0.0f}};
    int frame = 0;
    for (const Check& k : c.fades ? fading : untouched) {
        // This runs before the game is advanced, so the state seen here is that of frame 320, the
        // last frame with the caption. A flag cleared at the start of the fade out would fail
        // here.
        if (c.return3 && k.value == kGone) {
            EXPECT_TRUE(blackboard(*g).stageconfig.return3) << "kept until the caption goes";
        }
        g.run(k.frame - frame, kDt);
        frame = k.frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Entity* cap = g.find("cap");
        if (k.value == kGone) {
            EXPECT_EQ(cap, nullptr);
        } else {
            ASSERT_NE(cap, nullptr);
            // The opacity is a running sum of 0.1 steps, hence the tolerance. It is not held at 0
            // on the way out: 150 more frames after frame 170 take it to -15.
            EXPECT_NEAR(cap->material.color.a, k.value, 1e-3);
        }
    }
    // only the back-to-three-lives caption clears its flag, and only as it goes
    const bool clears = c.fades && std::string(c.cls) == "tipsvalue3";
    // For cases that start with the flag off the expected value is false, so this also catches a
    // caption that sets it.
    EXPECT_EQ(blackboard(*g).stageconfig.return3, c.return3 && !clears);
}

// The counts sit on both sides of each condition: tipsvalue takes 1 but not 2, tipsvalue30 takes 2
// but neither 1 nor 3, and tipsvalue999 takes 3 and 40 but not 2. Stagevalue runs with both
// settings at rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadingCaption,
    ::testing::Values(FadeCase{"Stagevalue", "stagevalue", 0, false, true},
                      FadeCase{"TipsvalueFirstSuperContinue", "tipsvalue", 1, false, true},
                      FadeCase{"TipsvalueNotOnTheSecond", "tipsvalue", 2, false, false},
                      FadeCase{"Tipsvalue30SecondSuperContinue", "tipsvalue30", 2, false, true},
                      FadeCase{"Tipsvalue30NotOnTheFirst", "tipsvalue30", 1, false, false},
                      FadeCase{"Tipsvalue30NotOnTheThird", "tipsvalue30", 3, false, false},
                      FadeCase{"Tipsvalue999Third", "tipsvalue999", 3, false, true},
                      FadeCase{"Tipsvalue999Later", "tipsvalue999", 40, false, true},
                      FadeCase{"Tipsvalue999NotOnTheSecond", "tipsvalue999", 2, false, false},
                      FadeCase{"Tipsvalue3BackToThreeLivesClearsTheFlag", "tipsvalue3", 0, true,
                               true},
                      FadeCase{"Tipsvalue3NotWithoutAReturn", "tipsvalue3", 1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FadingCaptionTiming, ExactlyAtFiveSecondsNeitherFadesInNorOut) {
    // a caption that starts far below opaque is still fading in when 5 s come
    test::TestGame g(gameRegistry());
    // Starting at -20 keeps the fade in busy for the full 5 s. From 0 the caption would be opaque
    // long before, and a pause at the mark could not be told from having finished.
    g.load(
        R"({"entities": [{"name": "cap", "color": [1, 1, 1, -20], "behaviours": {"stagevalue": {}}}]})");
    // 159 steps of 0.1 lift -20 to -4.1. Frame 160 is exactly 5 s and adds nothing, and frame 161
    // takes 0.1 off again.
    g.run(159, kDt);
    EXPECT_NEAR(g.find("cap")->material.color.a, -4.1f, 1e-3);
    g.run(1, kDt);
    EXPECT_NEAR(g.find("cap")->material.color.a, -4.1f, 1e-3);
    g.run(1, kDt);
    EXPECT_NEAR(g.find("cap")->material.color.a, -4.2f, 1e-3);
}

// ---- rating captions

const char* const kRatings[] = {"pingyu",  "pingyu2", "pingyu3", "pingyu4",
                                "pingyu5", "pingyu6", "pingyu7"};

// Puts the seven captions into one scene, each named after its behaviour, so a caption that shows
// outside its band is caught next to the right one. They start transparent with an uneven tint,
// which would reveal any change of colour.
std::string ratingScene() {
    std::string s = R"({"entities": [)";
    // The comma is left out while the text still ends in the opening bracket, that is before the
    // first entity.
    for (const char* r : kRatings)
        s += std::string(s.back() == '[' ? "" : ",") + R"({"name": ")" + r +
             R"(", "color": [0.2, 0.4, 0.6, 0], "behaviours": {")" + r + R"(": {}}})";
    return s + "]}";
}

struct RatingCase {
    int dead;
    int qmode;
    // Names of the captions expected to be opaque; the others must stay at opacity 0.
    std::vector<std::string> shown;
};

class RatingBands : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingBands, ShowTheCaptionsWhoseBandHoldsTheLosses) {
    const RatingCase& c = GetParam();
    test::TestGame g(gameRegistry());
    blackboard(*g).config.dead = c.dead;
    blackboard(*g).config.qmode = c.qmode;
    g.load(ratingScene());
    // One frame is enough, as these captions jump to full opacity instead of fading.
    g.run(1);
    for (const char* r : kRatings) {
        const bool shown = std::find(c.shown.begin(), c.shown.end(), r) != c.shown.end();
        const Color col = g.find(r)->material.color;
        // Compared exactly, because the opacity is set to 1 in one go and carries no accumulated
        // rounding.
        EXPECT_EQ(col.a, shown ? 1.0f : 0.0f)
            << r << " with " << c.dead << " losses, qmode " << c.qmode;
        // The opacity is zeroed on both sides so that the comparison covers red, green and blue
        // alone.
        EXPECT_EQ((Color{col.r, col.g, col.b, 0}), (Color{0.2f, 0.4f, 0.6f, 0})) << r;
    }
}

// The losses sit on both edges of each band: up to 0, 1 to 3, 4 to 10, 11 to 30, 31 to 100, and
// from 101. From 31 losses pingyu7 joins the band's own caption while qmode is 0, and stays hidden
// for qmode 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatingBands,
    ::testing::Values(RatingCase{-1, 0, {"pingyu"}}, RatingCase{0, 0, {"pingyu"}},
                      RatingCase{1, 0, {"pingyu2"}}, RatingCase{3, 0, {"pingyu2"}},
                      RatingCase{4, 0, {"pingyu3"}}, RatingCase{10, 0, {"pingyu3"}},
                      RatingCase{11, 0, {"pingyu4"}}, RatingCase{30, 0, {"pingyu4"}},
                      RatingCase{31, 0, {"pingyu5", "pingyu7"}}, RatingCase{31, 1, {"pingyu5"}},
                      RatingCase{100, 0, {"pingyu5", "pingyu7"}},
                      RatingCase{101, 0, {"pingyu6", "pingyu7"}}, RatingCase{500, 2, {"pingyu6"}}));

// The first frame runs with the losses untouched, which shows pingyu. Five losses then belong to
// pingyu3, and pingyu must keep its opacity although its condition no longer holds.
TEST(RatingCaption, OnceShownStaysShown) {
    test::TestGame g(gameRegistry());
    g.load(ratingScene());
    g.run(1);
    blackboard(*g).config.dead = 5;
    g.run(1);
    EXPECT_EQ(g.find("pingyu")->material.color.a, 1.0f);
    EXPECT_EQ(g.find("pingyu3")->material.color.a, 1.0f);
}

// ---- caption scene

struct CaptionCase {
    int num;
    int firstFadeFrame;
    int loadFrame;
};

class CaptionScene : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionScene, FadesOutEveryFrameFromNumAndLoadsSceneFourTwoSecondsLater) {
    const CaptionCase& c = GetParam();
    // The list has five entries so that index 4, the scene the caption asks for, is the fixture.
    BuildList builds{std::string(TALVON_TEST_FIXTURES) + "/../screens/captions/fixtures",
                     {"", "", "", "", "after_caption.json"}};
    test::TestGame g(gameRegistry(), builds);
    g.load(R"({"entities": [{"name": "cam", "camera": true},
               {"name": "cap", "behaviours": {"caption": {"num": )" +
           std::to_string(c.num) + "}}}]}");
    // The 30 extra frames would expose a fade message sent after the load, or a second load.
    g.run(c.loadFrame + 30, kDt);
    std::vector<int> fadeFrames;
    int loadedAt = -1, loaded = -1;
    for (const GameEvent& e : g->events()) {
        if (e.type == GameEvent::Type::Message && e.text == "fadeOut")
            fadeFrames.push_back(static_cast<int>(e.frame));
        // Events with a negative number are passed over, so they cannot be taken for the caption's
        // load. A later numbered load would overwrite both values and fail the checks below.
        if (e.type == GameEvent::Type::Scene && e.number >= 0)
            loadedAt = static_cast<int>(e.frame), loaded = e.number;
    }
    ASSERT_FALSE(fadeFrames.empty());
    EXPECT_EQ(fadeFrames.front(), c.firstFadeFrame);
    EXPECT_EQ(fadeFrames.back(), c.loadFrame);
    // For num 6 this is 256 - 192 + 1 = 65 messages. Together with the first and last frame it
    // rules out gaps.
    EXPECT_EQ(fadeFrames.size(), static_cast<std::size_t>(c.loadFrame - c.firstFadeFrame + 1))
        << "one per frame";
    EXPECT_EQ(loaded, 4);
    EXPECT_EQ(loadedAt, c.loadFrame);
    // The scene written above has no entity of this name, so finding it shows that the new scene
    // is really in place.
    EXPECT_NE(g.find("next"), nullptr);
}

// num = 6: fades from 6 s (frame 192), loads at 8 s (frame 256)
INSTANTIATE_TEST_SUITE_P(Cases, CaptionScene,
                         ::testing::Values(CaptionCase{6, 192, 256}, CaptionCase{0, 1, 64}));

}  // namespace
}  // namespace tv
