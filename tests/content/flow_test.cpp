// The game's scene flow on the bundled scenes: splash to title without input, the new game
// through the briefing into stage 1, game over and continue, and stage 1 cleared by the
// autopilot.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"

namespace tv::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// One program run on the bundled build list, played frame by frame with no input, scripted
// button presses or the autopilot.
class Session {
public:
    Session() {
        Services s;
        s.ads = &ads_;
        GameOptions o;
        o.recordEvents = true;
        game = std::make_unique<Game>(gameRegistry(), BuildList::bundled(), s,
                                      std::make_unique<MemorySettingsStorage>(), o);
    }

    bool start(int scene) {
        const Result<void> r = game->loadScene(scene);
        if (!r) ADD_FAILURE() << "scene " << scene << ": " << r.error();
        return r.ok();
    }

    // One frame; `press` is the text of a GUI button pressed in its GUI pass.
    void frame(const std::string& press = {}) {
        std::string pilotPress;
        if (autopilot) pilotPress = pilot_.decide(*game, game->input);
        game->logic(kDt);
        game->guiPass(960, 540, {}, press.empty() ? pilotPress : press);
        ++frames_;
        for (const GameEvent& e : game->takeEvents()) {
            if (e.type == GameEvent::Type::Scene) loads.push_back({e.number, seconds()});
            if (e.type == GameEvent::Type::Error) errors.push_back(e.text);
        }
    }

    // Runs until `scene` has been asked for (loaded, or refused because the build list has no
    // file for it yet) or `limit` more seconds have passed. Returns whether it was.
    bool runUntilScene(int scene, double limit) {
        const double end = seconds() + limit;
        while (seconds() < end) {
            frame();
            if (asked(scene)) return true;
        }
        return false;
    }

    void runFor(double s) {
        const double end = seconds() + s;
        while (seconds() < end) frame();
    }

    bool asked(int scene) const {
        for (const Load& l : loads)
            if (l.scene == scene) return true;
        const std::string refused = "scene " + std::to_string(scene) + " is not in the build list";
        for (const std::string& e : errors)
            if (e.find(refused) != std::string::npos) return true;
        return false;
    }

    // Seconds of play at 1/60 s per frame since the session began.
    double seconds() const { return static_cast<double>(frames_) / 60.0; }
    double loadedAt(int scene) const {
        for (const Load& l : loads)
            if (l.scene == scene) return l.at;
        return -1;
    }
    bool hasStandardFighter() const {
        const Scene& s = game->scene();
        for (std::uint32_t slot : s.order())
            if (const Entity* e = s.at(slot); e && !e->removing() && e->find("playerScript"))
                return true;
        return false;
    }

    struct Load {
        int scene;
        double at;
    };
    std::unique_ptr<Game> game;
    bool autopilot = false;
    std::vector<Load> loads;
    std::vector<std::string> errors;

private:
    HeadlessAds ads_;
    Autopilot pilot_;
    std::uint64_t frames_ = 0;
};

TEST(GameFlow, WithoutInputTheSplashLeadsToTheInterstitialAndThenTheTitle) {
    Session s;
    ASSERT_TRUE(s.start(0));
    ASSERT_TRUE(s.runUntilScene(2, 12)) << "the title did not come";
    EXPECT_NEAR(s.loadedAt(1), 5.0, 0.1);
    EXPECT_NEAR(s.loadedAt(2), 9.0, 0.15);
    s.runFor(20);  // the title waits for a press
    EXPECT_EQ(s.game->scene().buildNumber(), 2);
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

TEST(GameFlow, PressToStartOpensTheBriefingWhichLeadsToStage1) {
    Session s;
    s.game->settings.setInt("stage", 6);  // a saved game is not resumed by a new game
    ASSERT_TRUE(s.start(2));
    s.runFor(3);
    s.frame("Press to Start");
    ASSERT_TRUE(s.runUntilScene(3, 3)) << "no briefing after the press";
    EXPECT_EQ(s.game->settings.getInt("stage"), 0);
    ASSERT_TRUE(s.runUntilScene(4, 20)) << "the briefing did not move on to stage 1";
    s.frame();
    EXPECT_EQ(s.game->scene().buildNumber(), 4);
    EXPECT_TRUE(s.hasStandardFighter());
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// The briefing goes on to stage 1 by itself within 6 s, or at once when the player taps,
// clicks, presses a key or a controller button.
struct SkipCase {
    const char* name;
    void (*press)(Input&);  // what the player does in one frame; nullptr = nothing
};

class BriefingSkip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(BriefingSkip, ATappingPlayerSteersWithin15SecondsOfLaunch) {
    const SkipCase c = GetParam();
    Session s;
    ASSERT_TRUE(s.start(0));
    ASSERT_TRUE(s.runUntilScene(2, 12)) << "the title did not come";
    s.frame("Press to Start");
    ASSERT_TRUE(s.runUntilScene(3, 3)) << "no briefing after the press";
    const double briefing = s.loadedAt(3);
    s.runFor(0.5);  // the player reads the first line
    if (c.press) {
        c.press(s.game->input);
        s.frame();
        s.game->input = Input{};
    }
    ASSERT_TRUE(s.runUntilScene(4, 8)) << "the briefing did not move on to stage 1";
    EXPECT_LE(s.loadedAt(4) - briefing, c.press ? 1.2 : 6.05);
    s.frame();
    ASSERT_TRUE(s.hasStandardFighter());
    // the player drags to the right and the fighter follows
    const float x0 = blackboard(*s.game).playerScript.x;
    for (int i = 0; i < 10; ++i) {
        s.game->input.touches = {
            Touch{0, 480, 100, 10, 0, i ? TouchPhase::Moved : TouchPhase::Began}};
        s.frame();
    }
    s.game->input = Input{};
    s.frame();
    EXPECT_GT(blackboard(*s.game).playerScript.x, x0 + 3) << "the fighter did not steer";
    if (c.press) {
        EXPECT_LE(s.seconds(), 15.0) << "the player steered too late";
    }
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Briefing, BriefingSkip,
    ::testing::Values(SkipCase{"Waiting", nullptr},
                      SkipCase{"Tap",
                               [](Input& in) {
                                   in.touches = {Touch{0, 480, 270, 0, 0, TouchPhase::Began}};
                               }},
                      SkipCase{"Key", [](Input& in) { in.keysDown = {"return"}; }},
                      SkipCase{"Button", [](Input& in) { in.fire1 = 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A fighter left alone in a stage half is shot down four times (three spares and the first),
// which ends on the game-over screen; "Continue" there reloads the same half.
class StageContinue : public ::testing::TestWithParam<int> {};

TEST_P(StageContinue, LosingEveryLifeEndsOnGameOverAndContinueReloadsTheStageWith3Lives) {
    const int stage = GetParam();
    Session s;
    ASSERT_TRUE(s.start(stage));
    ASSERT_TRUE(s.runUntilScene(16, 240)) << "the fighter never ran out of lives";
    EXPECT_EQ(blackboard(*s.game).config.dead, 4);
    EXPECT_EQ(blackboard(*s.game).config.playerNum, 0);
    EXPECT_EQ(blackboard(*s.game).config.ctnu, stage);

    s.loads.clear();
    s.runFor(2);
    s.frame("Continue");
    ASSERT_TRUE(s.runUntilScene(stage, 3)) << "Continue did not reload the stage";
    s.frame();
    EXPECT_EQ(s.game->scene().buildNumber(), stage);
    EXPECT_EQ(blackboard(*s.game).config.playerNum, 3);
    EXPECT_EQ(blackboard(*s.game).config.playerScore, 0);
    EXPECT_TRUE(s.hasStandardFighter());
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Stage1, StageContinue, ::testing::Values(4, 6),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

// Each half of stage 1 is cleared by the autopilot with 999 lives within 6 minutes of game
// time, after at least two minutes of play, and hands over to the next scene.
struct StageCase {
    int scene;
    int next;
    int storedStage;  // what the clear leaves for the title's "Continue"
};

class StageClear : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageClear, TheAutopilotWith999LivesClearsItWithinSixMinutes) {
    const StageCase c = GetParam();
    Session s;
    s.autopilot = true;
    blackboard(*s.game).config.playerNum = 999;
    ASSERT_TRUE(s.start(c.scene));
    ASSERT_TRUE(s.runUntilScene(c.next, 6 * 60))
        << "not cleared within 6 minutes; lives lost " << blackboard(*s.game).config.dead;
    EXPECT_GE(s.seconds(), 120) << "the stage is over too soon";
    EXPECT_EQ(s.game->settings.getInt("stage"), c.storedStage);
    for (const std::string& e : s.errors)
        EXPECT_NE(e.find("is not in the build list"), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(Stage1, StageClear,
                         ::testing::Values(StageCase{4, 6, 2}, StageCase{6, 7, 3}),
                         [](const auto& info) {
                             return "Scene" + std::to_string(info.param.scene);
                         });

}  // namespace
}  // namespace tv::test
