// The reference-canvas rule as the HUD and the title screens show it: font sizes, rectangles,
// the one-pass lag, and the HUD's texts.
#include <gtest/gtest.h>

#include "game/blackboard.h"
#include "screen_support.h"

namespace tv::test {
namespace {

struct ScaleCase {
    const char* name;
    const char* screen;  // "Score" (N = 30) or "startgame" (N = 35)
    int w, h;
    int passes;  // GUI passes at w x h before looking
    int fontSize;
    const char* text;  // the element looked at
    Rect rect;
};

class GuiScaleRule : public ::testing::TestWithParam<ScaleCase> {};

// A zero reference size in the scene data stops only its own axis: the other factor, and with
// the width the font size, still follow the screen.
TEST(GuiScaleRule, AZeroReferenceSizeStopsOnlyItsOwnAxis) {
    struct Case {
        const char* field;
        int fontSize;
        Rect rect;  // "Score: " on 1920 x 1080 after two passes
    };
    for (const Case& c : {Case{"m_fScreenHeight", 60, {240, 0, 800, 0}},
                          Case{"m_fScreenWidth", 0, {0, 50, 0, 120}}}) {
        TestGame g(gameRegistry());
        g.load(std::string(R"({"entities": [{"name": "s", "behaviours": {"Score": {")") + c.field +
               R"(": 0}}}]})");
        step(g, {}, 1920, 1080);
        step(g, {}, 1920, 1080);
        const GuiElement e = only(g, "Score: 0");
        EXPECT_EQ(e.fontSize, c.fontSize) << c.field;
        expectRect(e, c.rect);
    }
}

TEST_P(GuiScaleRule, FontFollowsTheWidthAndRectanglesBothFactors) {
    const ScaleCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(std::string(R"({"entities": [{"name": "s", "behaviours": {")") + c.screen +
           R"(": {}}}]})");
    for (int i = 0; i < c.passes; ++i) step(g, {}, c.w, c.h);
    const GuiElement e = only(g, c.text);
    EXPECT_EQ(e.fontSize, c.fontSize);
    expectRect(e, c.rect);
}

constexpr float k43 = 4.0f / 3.0f;

INSTANTIATE_TEST_SUITE_P(
    Cases, GuiScaleRule,
    ::testing::Values(
        ScaleCase{"Reference", "Score", 960, 540, 2, 30, "Score: 0", {120, 25, 400, 60}},
        ScaleCase{"Double", "Score", 1920, 1080, 2, 60, "Score: 0", {240, 50, 800, 120}},
        ScaleCase{
            "FourThirds", "Score", 1280, 720, 2, 40, "Score: 0", {160, 25 * k43, 400 * k43, 80}},
        ScaleCase{"FourThirdsBase35",
                  "startgame",
                  1280,
                  720,
                  2,
                  47,
                  "Continue",
                  {320 * k43, 440 * k43, 200 * k43, 40 * k43}},
        // exact halves go to the even neighbour
        ScaleCase{"Half30", "Score", 976, 540, 2, 30, "Score: 0", {122, 25, 406.6667f, 60}},
        ScaleCase{"Half32", "Score", 1040, 540, 2, 32, "Score: 0", {130, 25, 433.3333f, 60}},
        ScaleCase{"Half34", "Score", 1072, 540, 2, 34, "Score: 0", {134, 25, 446.6667f, 60}},
        ScaleCase{"Half22", "Score", 720, 540, 2, 22, "Score: 0", {90, 25, 300, 60}},
        // 1008/960 x 30 is just below 31.5 in single precision
        ScaleCase{"JustBelowHalf", "Score", 1008, 540, 2, 31, "Score: 0", {126, 25, 420, 60}},
        // the factors differ; the font follows the width alone
        ScaleCase{"Unequal",
                  "Score",
                  800,
                  480,
                  2,
                  25,
                  "Score: 0",
                  {100, 25 * 8.0f / 9, 333.3333f, 60 * 8.0f / 9}},
        // the first pass draws with the initial factors: empty rectangles at the origin and the
        // style's own font size
        ScaleCase{"FirstPass", "Score", 1920, 1080, 1, 0, "Score: 0", {0, 0, 0, 0}},
        ScaleCase{"FirstPassMenu", "startgame", 1920, 1080, 1, 0, "Press to Start", {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GuiScaleRule, ScreenSizeChangesShowOnePassLate) {
    TestGame g(gameRegistry());
    g.load(R"({"entities": [{"name": "s", "behaviours": {"Score": {}}}]})");
    step(g, {}, 960, 540);
    step(g, {}, 1920, 1080);
    EXPECT_EQ(only(g, "Score: 0").fontSize, 30);
    expectRect(only(g, "Score: 0"), {120, 25, 400, 60});
    step(g, {}, 1920, 1080);
    EXPECT_EQ(only(g, "Score: 0").fontSize, 60);
}

TEST(GuiScaleRule, SceneDataFactorsApplyFromTheFirstPass) {
    TestGame g(gameRegistry());
    g.load(
        R"({"entities": [{"name": "s", "behaviours": {"Score": {"m_fScaleWidth": 2, "m_fScaleHeight": 2}}}]})");
    step(g, {}, 960, 540);
    EXPECT_EQ(only(g, "Score: 0").fontSize, 60);
    expectRect(only(g, "Score: 0"), {240, 50, 800, 120});
    step(g, {}, 960, 540);
    EXPECT_EQ(only(g, "Score: 0").fontSize, 30);
}

TEST(HudScore, ShowsScoreLivesAndBestInThatOrderWithTheLabelStyle) {
    TestGame g(gameRegistry());
    g.load(R"({"entities": [{"name": "hud", "behaviours": {"Score": {}}}]})");
    blackboard(*g).config.playerScore = 1203;
    blackboard(*g).config.playerNum = 999;
    blackboard(*g).config.HighS = 40050;
    g.run(2);
    const auto& els = g->gui.elements();
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(els[0].text, "Score: 1203");
    EXPECT_EQ(els[1].text, "Player: 999");
    EXPECT_EQ(els[2].text, "HI: 40050");
    for (const GuiElement& e : els) EXPECT_EQ(e.kind, GuiElement::Kind::Label);
    expectRect(els[1], {700, 25, 400, 60});
    expectRect(els[2], {400, 25, 400, 60});
}

// The size is in pixels of a 960-pixel-wide screen, growing with the width like the font.
TEST(TitleButton, PositionFollowsTheFactorsAndTheSizeTheScreenWidth) {
    TestGame g(gameRegistry());
    g.load(R"({"entities": [{"name": "t", "behaviours": {"titleGui": {"guiWidth": 260}}}]})");
    step(g, {}, 1920, 1080);
    GuiElement b = only(g, "Touch to Start");
    EXPECT_EQ(b.kind, GuiElement::Kind::Button);
    expectRect(b, {0, 0, 520, 80});
    step(g, {}, 1920, 1080);
    b = only(g, "Touch to Start");
    expectRect(b, {960, 860, 520, 80});
    EXPECT_EQ(b.fontSize, 60);
}

}  // namespace
}  // namespace tv::test
