// The pause overlay: a paused stage says so whatever paused it, Resume and the platform's pause
// and resume act through the stage's own pause, and the quit question over any scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/blackboard.h"
#include "screen_support.h"

namespace tv {
namespace {

using test::drawn;
using test::TestGame;

const char* kStage = R"({"entities": [
    {"name": "stage", "audio": {"clip": "stage1", "loop": true, "play": true},
     "behaviours": {"pause": {}}}]})";

// One frame with these keys down (and nothing else), then a GUI pass pressing `press`.
void frame(TestGame& g, std::vector<std::string> keys = {}, std::string press = {}) {
    g->input.keysDown = std::move(keys);
    g->logic(test::kDt);
    g->guiPass(960, 540, {}, std::move(press));
}

bool overlayShown(TestGame& g) {
    return !drawn(g, "PAUSED").empty() && !drawn(g, "Resume").empty();
}

struct Cause {
    const char* name;
    int touches;
    bool keyH;
};

class PausedStage : public ::testing::TestWithParam<Cause> {};

TEST_P(PausedStage, ShowsTheOverlayOverADimmedScreenAndHidesItWhenRunning) {
    TestGame g(gameRegistry());
    g.load(kStage);
    frame(g);
    EXPECT_FALSE(overlayShown(g));
    g->input.touches.assign(static_cast<std::size_t>(GetParam().touches), Touch{});
    frame(g, GetParam().keyH ? std::vector<std::string>{"h"} : std::vector<std::string>{});
    ASSERT_TRUE(g->shell.paused());
    ASSERT_TRUE(overlayShown(g));
    const GuiElement dim = test::only(g, "fade");
    EXPECT_EQ(dim.rect, (Rect{0, 0, 960, 540}));
    EXPECT_LT(dim.color.a, 1);
    EXPECT_GT(dim.color.a, 0);
    // in front of everything a scene draws, its fade cover (depth -1000) included
    EXPECT_LT(test::only(g, "PAUSED").depth, -1000);
    g->input.touches.clear();
    frame(g);
    EXPECT_TRUE(overlayShown(g)) << "the overlay went while the stage stayed paused";
}

INSTANTIATE_TEST_SUITE_P(Causes, PausedStage,
                         ::testing::Values(Cause{"Key", 0, true}, Cause{"SixFingers", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PauseOverlay, ResumeActsAsThePauseKeyInTheNextFrameSoTheGameSpeedComesBack) {
    TestGame g(gameRegistry());
    blackboard(*g).config.gameSpeed = 1.5f;
    g->clock.timeScale = 1.5f;
    g.load(kStage);
    frame(g, {"h"});
    ASSERT_EQ(g->clock.timeScale, 0);
    frame(g, {}, "Resume");
    EXPECT_EQ(g->clock.timeScale, 0) << "Resume acts in the frame after the press";
    frame(g);
    EXPECT_FALSE(g->shell.paused());
    EXPECT_EQ(g->clock.timeScale, 1.5f);
    EXPECT_TRUE(blackboard(*g).playerScript.cancontrol);
    EXPECT_TRUE(drawn(g, "PAUSED").empty());
}

TEST(PauseOverlay, ThePlatformsPauseAndResumeNeverToggleTheWrongWay) {
    TestGame g(gameRegistry());
    blackboard(*g).config.gameSpeed = 1.5f;
    g->clock.timeScale = 1.5f;
    g.load(kStage);
    frame(g);
    // as a platform does: after filling the next frame's input, before running it
    auto platformFrame = [&](bool pauseWanted) {
        g->input.keysDown.clear();
        g->shell.setPaused(pauseWanted);
        g->logic(test::kDt);
        g->guiPass(960, 540);
    };
    platformFrame(true);
    EXPECT_TRUE(g->shell.paused());
    platformFrame(true);  // focus lost again while paused: stays paused
    EXPECT_TRUE(g->shell.paused());
    platformFrame(false);
    EXPECT_FALSE(g->shell.paused());
    EXPECT_EQ(g->clock.timeScale, 1.5f) << "a platform's resume is a resume by key";
    platformFrame(false);
    EXPECT_FALSE(g->shell.paused());

    TestGame title(gameRegistry());
    title.load(R"({"entities": [{"name": "menu"}]})");
    title->shell.setPaused(true);
    EXPECT_TRUE(title->input.keysDown.empty()) << "a scene without a pause got the pause key";
}

TEST(PauseOverlay, OffersQuitOnlyWhereThePlatformLetsThePlayerLeave) {
    TestGame phone(gameRegistry());
    phone.load(kStage);
    frame(phone, {"h"});
    EXPECT_TRUE(drawn(phone, "Quit").empty());

    TestGame desk(gameRegistry(), {}, {}, /*canQuit=*/true);
    desk.load(kStage);
    frame(desk, {"h"});
    ASSERT_EQ(drawn(desk, "Quit").size(), 1u);
    frame(desk, {}, "Quit");
    frame(desk);
    EXPECT_EQ(desk.quits, 0) << "Quit left without asking";
    ASSERT_FALSE(drawn(desk, "Quit Talvon Fighter?").empty());
    // the question takes the keyboard: the pause key does not resume the stage under it
    frame(desk, {"h"});
    EXPECT_TRUE(desk->shell.paused());
    frame(desk, {}, "Resume");
    frame(desk);
    EXPECT_TRUE(desk->shell.paused()) << "the overlay under the question answered a press";
    frame(desk, {}, "Cancel");
    frame(desk);
    EXPECT_TRUE(drawn(desk, "Quit Talvon Fighter?").empty());
    EXPECT_TRUE(overlayShown(desk));
}

TEST(QuitQuestion, EscapeAsksOnAScreenWithoutAPauseAndAnswersQuitOrCancel) {
    TestGame g(gameRegistry(), {}, {}, /*canQuit=*/true);
    g.load(R"({"entities": [{"name": "menu", "behaviours": {"startgame": {}}}]})");
    frame(g, {"escape"});
    ASSERT_FALSE(drawn(g, "Quit Talvon Fighter?").empty());
    // the title's own buttons stay drawn under the question, but do not answer
    frame(g, {}, "Press to Start");
    EXPECT_FALSE(g->settings.hasKey("stage")) << "a button under the question was pressed";
    frame(g, {"escape"});
    EXPECT_TRUE(drawn(g, "Quit Talvon Fighter?").empty()) << "Escape did not close the question";
    EXPECT_EQ(g.quits, 0);
    frame(g, {"escape"});
    g->settings.setInt("HighS", 5);
    frame(g, {}, "Quit");
    EXPECT_EQ(g.quits, 1);
    EXPECT_EQ(g.storage->stored.count("HighS"), 1u) << "the settings were not saved before leaving";

    TestGame phone(gameRegistry());
    phone.load(R"({"entities": [{"name": "menu", "behaviours": {"startgame": {}}}]})");
    frame(phone, {"escape"});
    EXPECT_TRUE(drawn(phone, "Quit Talvon Fighter?").empty());
}

}  // namespace
}  // namespace tv
