// The title menu: when it leaves after a press or by itself, what "Continue" and "Press to Start"
// store and restore, where each stored stage resumes, and the store link.
#include <gtest/gtest.h>

#include <optional>

#include "game/blackboard.h"
#include "screen_support.h"
#include "screens/startgame.h"

namespace tv::test {
namespace {

// guiWidth 240 replaces the default of 200, so the layout check can tell that the scene data
// reaches the buttons.
const char* kTitle = R"({"entities": [
    {"name": "cam", "camera": true, "behaviours": {"FadeInOut": {}}},
    {"name": "menu", "behaviours": {"startgame": {"guiWidth": 240}}}]})";

// Runs frames until a scene load (or `limit` frames), pressing `press` in frame `pressAt`.
// Returns the frame of the load, 0 if none.
std::uint64_t runTitle(TestGame& g, int limit, std::string press = {}, int pressAt = 0) {
    // Counts from 1, so the default pressAt of 0 matches no frame and nothing is pressed. This
    // count is local to the call, while the result is the game's own frame number; the two agree
    // only on a freshly loaded title.
    for (int f = 1; f <= limit; ++f) {
        step(g, f == pressAt ? press : std::string{});
        const auto loads = sceneLoads(g);
        // Loading the title is itself the first recorded load, so leaving it shows as the second.
        if (loads.size() > 1) return loads.back().first;
    }
    return 0;
}

struct PressCase {
    const char* name;
    const char* button;
    int pressFrame;
    int loadFrame;
};

class TitleLeaves : public ::testing::TestWithParam<PressCase> {};

// The load comes when Timer reaches its value at the press plus two. At frame 96 Timer is 3 and at
// frame 125 (3.906 s) still 3, so both load at 5.0 s, frame 160. A press in frame 1 counts from 0
// and loads at 2.0 s, frame 64. The wait thus varies between one and two seconds.
TEST_P(TitleLeaves, OnTheSecondWholeSecondAfterThePress) {
    const PressCase& c = GetParam();
    TestGame g(gameRegistry(), screenBuilds());
    g.load(kTitle);
    EXPECT_EQ(runTitle(g, 400, c.button, c.pressFrame), static_cast<std::uint64_t>(c.loadFrame));
    EXPECT_EQ(fadeOuts(g), std::vector<std::uint64_t>{static_cast<std::uint64_t>(c.pressFrame)});
    EXPECT_EQ(g->scene().buildNumber(), 3);
}

// frames of 1/32 s: 3.0 s is frame 96, 3.9 s lies in frame 125 (Timer 3), 5.0 s is frame 160
INSTANTIATE_TEST_SUITE_P(Cases, TitleLeaves,
                         ::testing::Values(PressCase{"StartAtThree", "Press to Start", 96, 160},
                                           PressCase{"StartJustBeforeFour", "Press to Start", 125,
                                                     160},
                                           PressCase{"ContinueAtThree", "Continue", 96, 160},
                                           PressCase{"StartAtOnceOnLoad", "Press to Start", 1, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TitleMenu, WithoutAPressLeavesByItselfAfter1001Seconds) {
    TestGame g(gameRegistry(), screenBuilds(), {{"stage", 4}});
    g.load(kTitle);
    // These 2001 frames of half a second reach 1000.5 s, where Timer is 1000; the next frame
    // reaches 1001 s and loads. Half a second is exact in binary, so no rounding moves the mark.
    for (int f = 1; f < 2002; ++f) step(g, {}, 960, 540, 0.5f);
    EXPECT_EQ(sceneLoads(g).size(), 1u);
    EXPECT_EQ(g.find("menu")->get<startgame>()->Timer, 1000);
    step(g, {}, 960, 540, 0.5f);
    // Leaving without a press uses the stored stage: 4 leads to scene 8, where a new game would
    // give 3.
    EXPECT_EQ(g->scene().buildNumber(), 8);
}

TEST(TitleMenu, LogsTheStoredStageEveryFrame) {
    TestGame g(gameRegistry(), screenBuilds(), {{"stage", 7}});
    g.load(kTitle);
    g.run(3);
    int lines = 0;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Log) {
            EXPECT_EQ(e.text, "stage = 7");
            ++lines;
        }
    EXPECT_EQ(lines, 3);
}

struct ResumeCase {
    const char* name;
    std::optional<int> stored;
    int scene;
    int storedAfter;
};

class TitleContinueResumes : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(TitleContinueResumes, TheStoredStagesScene) {
    const ResumeCase& c = GetParam();
    SettingMap stored;
    if (c.stored) stored["stage"] = *c.stored;
    TestGame g(gameRegistry(), screenBuilds(), stored);
    g.load(kTitle);
    ASSERT_NE(runTitle(g, 200, "Continue", 10), 0u) << "the title must not stay under the cover";
    EXPECT_EQ(g->scene().buildNumber(), c.scene);
    // The default of -100 marks a missing key and matches no row, so FirstStart's 0 proves that
    // the key was written. Damaged values stay as they were: 13 is still 13 although the game
    // starts anew at scene 3.
    EXPECT_EQ(g->settings.getInt("stage", -100), c.storedAfter);
}

// Build numbers do not follow from the stage by a fixed offset: 1 goes to 4 but 2 to 6, and 9 to
// 13 but 10 to 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleContinueResumes,
    ::testing::Values(ResumeCase{"FirstStart", std::nullopt, 3, 0}, ResumeCase{"NewGame", 0, 3, 0},
                      ResumeCase{"Stage1", 1, 4, 1}, ResumeCase{"Stage2", 2, 6, 2},
                      ResumeCase{"Stage8", 8, 12, 8}, ResumeCase{"Stage9", 9, 13, 9},
                      ResumeCase{"Stage10", 10, 17, 10}, ResumeCase{"Stage11", 11, 19, 11},
                      // after the last stage: the next round of stages, where the clear itself goes
                      ResumeCase{"AfterTheLastStage", 12, 4, 12},
                      // damaged values start a new game
                      ResumeCase{"PastTheTable", 13, 3, 13}, ResumeCase{"Negative", -1, 3, -1},
                      ResumeCase{"FarOut", 1000000, 3, 1000000}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpeedCase {
    const char* name;
    std::optional<float> stored;
    float gameSpeed;
};

class TitleContinueSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(TitleContinueSpeed, RestoresOnlyAStoredSpeedAboveOne) {
    const SpeedCase& c = GetParam();
    SettingMap stored{{"stage", 3}};
    if (c.stored) stored["gameSpeed"] = *c.stored;
    TestGame g(gameRegistry(), screenBuilds(), stored);
    g.load(kTitle);
    // 1.25 equals none of the stored speeds, so finding it after the press means that nothing was
    // restored. The check comes before any load, so the press itself must set the speed.
    blackboard(*g).config.gameSpeed = 1.25f;
    step(g, "Continue");
    EXPECT_FLOAT_EQ(blackboard(*g).config.gameSpeed, c.gameSpeed);
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleContinueSpeed,
                         ::testing::Values(SpeedCase{"None", std::nullopt, 1.25f},
                                           SpeedCase{"One", 1.0f, 1.25f},
                                           SpeedCase{"OneAndAHalf", 1.5f, 1.5f},
                                           SpeedCase{"Two", 2.0f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TitleMenu, PressToStartStoresStageZeroAndLeavesTheSpeed) {
    TestGame g(gameRegistry(), screenBuilds(), {{"stage", 9}, {"gameSpeed", 2.0f}});
    g.load(kTitle);
    blackboard(*g).config.gameSpeed = 1.5f;
    runTitle(g, 200, "Press to Start", 5);
    EXPECT_EQ(g->settings.getInt("stage", -1), 0);
    EXPECT_FLOAT_EQ(blackboard(*g).config.gameSpeed, 1.5f);
    EXPECT_EQ(g->scene().buildNumber(), 3);
}

TEST(TitleMenu, ASecondPressPostponesTheLoadAndItsStageIsTheOneLoaded) {
    TestGame g(gameRegistry(), screenBuilds(), {{"stage", 9}});
    g.load(kTitle);
    // Continue alone would load stage 9's scene 13 at frame 160. The second press, at 4.5 s with
    // Timer at 4, moves the load to 6.0 s, frame 192, and its stored stage 0 changes the scene to
    // 3.
    for (int f = 1; f <= 96; ++f) step(g, f == 96 ? "Continue" : "");           // Timer 3
    for (int f = 97; f <= 144; ++f) step(g, f == 144 ? "Press to Start" : "");  // 4.5 s, Timer 4
    EXPECT_EQ(sceneLoads(g).size(), 1u);
    EXPECT_EQ(runTitle(g, 100), 192u);  // 6.0 s
    EXPECT_EQ(g->scene().buildNumber(), 3);
}

TEST(TitleMenu, ButtonsAreLaidOutOnTheReferenceCanvas) {
    TestGame g(gameRegistry(), screenBuilds());
    g.load(kTitle);
    // The first pass at a new size still draws with the earlier factors; the second uses 2 on both
    // axes.
    step(g, {}, 1920, 1080);
    step(g, {}, 1920, 1080);
    std::vector<std::string> buttons;
    for (const GuiElement& e : g->gui.elements())
        if (e.kind == GuiElement::Kind::Button) buttons.push_back(e.text);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Continue", "Press to Start",
                                                 "Get Talvon Fighter II (new game)"}));
    // Twice the canvas values: x 320, y 440, height 40, and the width 240 from the scene data. The
    // font doubles from 35 in the same way.
    expectRect(only(g, "Continue"), {640, 880, 480, 80});
    expectRect(only(g, "Press to Start"), {640, 760, 480, 80});
    expectRect(only(g, "Get Talvon Fighter II (new game)"), {440, 560, 1200, 100});
    EXPECT_EQ(only(g, "Continue").fontSize, 70);
}

TEST(TitleMenu, StoreButtonOpensTheSequelsPageAndStaysOnTheTitle) {
    TestGame g(gameRegistry(), screenBuilds());
    g.load(kTitle);
    step(g, "Get Talvon Fighter II (new game)");
    std::vector<std::string> urls;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Url) urls.push_back(e.text);
    EXPECT_EQ(urls, std::vector<std::string>{std::string("market://details?id=") +
                                             TALVON_SEQUEL_PACKAGE});
    EXPECT_TRUE(fadeOuts(g).empty());
    // 200 more frames are 6.25 s, well past the two seconds in which a menu press would have
    // loaded and far short of the 1001 s after which the title leaves by itself.
    EXPECT_EQ(runTitle(g, 200), 0u);
}

}  // namespace
}  // namespace tv::test
