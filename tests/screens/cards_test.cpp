// The game's cards over its screens: options from the pause and the title (saved at once),
// resetting the best score, the results of a run on the game-over screen with its place in the
// best runs, and the card about the sequel where no store exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/best_runs.h"
#include "engine/options.h"
#include "game/blackboard.h"
#include "screen_support.h"

namespace tv {
namespace {

using test::drawn;
using test::TestGame;

void frame(TestGame& g, std::vector<std::string> keys = {}, std::string press = {}) {
    g->input.keysDown = std::move(keys);
    g->logic(test::kDt);
    g->guiPass(960, 540, {}, std::move(press));
}

std::string shown(TestGame& g, std::string_view text) {
    const std::vector<GuiElement> e = drawn(g, text);
    return e.empty() ? std::string("(not drawn)") : e.front().shownText();
}

const char* kStage = R"({"entities": [
    {"name": "stage", "audio": {"clip": "stage1", "loop": true, "play": true},
     "behaviours": {"pause": {}}}]})";
const char* kTitle = R"({"entities": [
    {"name": "menu", "behaviours": {"startgame": {}, "titleExtras": {}}}]})";

TEST(OptionsCard, FromThePauseChangesAreSavedAtOnceAndBackReturnsToThePause) {
    TestGame g(gameRegistry());
    g.load(kStage);
    frame(g, {"h"});
    frame(g, {}, "Options");
    frame(g);
    ASSERT_EQ(g->shell.openCards(), std::vector<std::string>{"options"});
    EXPECT_EQ(shown(g, "Mute"), "Mute: Off");
    for (int i = 0; i < 3; ++i) frame(g, {}, "Music quieter");
    frame(g, {}, "Mute");
    frame(g);
    const Options o = Options::read(g->settings);
    EXPECT_FLOAT_EQ(o.musicVolume, 0.7f);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(shown(g, "Mute"), "Mute: On");
    EXPECT_FALSE(drawn(g, "70 %").empty());
    // in the settings file already, not at the next batch
    EXPECT_EQ(g.storage->stored.count("mute"), 1u);
    EXPECT_EQ(std::get<int>(g.storage->stored.at("mute")), 1);
    // Escape closes the card and leaves the stage paused under it
    frame(g, {"escape", "h"});
    frame(g);
    EXPECT_TRUE(g->shell.openCards().empty());
    EXPECT_TRUE(g->shell.paused());
    EXPECT_FALSE(drawn(g, "PAUSED").empty());
}

TEST(OptionsCard, VolumesStopAtTheirEndsInTenths) {
    TestGame g(gameRegistry());
    g.load(kTitle);
    frame(g);
    frame(g, {}, "Options");
    for (int i = 0; i < 12; ++i) frame(g, {}, "Effects quieter");
    EXPECT_EQ(Options::read(g->settings).effectsVolume, 0);
    for (int i = 0; i < 12; ++i) frame(g, {}, "Effects louder");
    EXPECT_EQ(Options::read(g->settings).effectsVolume, 1) << "ten steps up did not come back to 1";
}

TEST(ResetBest, AsksFirstAndThenForgetsTheBestScoreAndTheBestRuns) {
    TestGame g(gameRegistry(), {}, {{"HighS", 4000}});
    BestRuns::record(g->settings, {4000, 7, 20261225});
    g.load(kTitle);
    frame(g);
    frame(g, {}, "Options");
    frame(g, {}, "Reset best score");
    frame(g);
    ASSERT_FALSE(drawn(g, "Forget the best score and the ten best runs?").empty());
    frame(g, {"return"});  // Enter without a choice: Cancel
    frame(g);
    EXPECT_EQ(g->settings.getInt("HighS"), 4000);
    EXPECT_EQ(BestRuns::read(g->settings).size(), 1u);
    frame(g, {}, "Reset best score");
    frame(g, {}, "Reset");
    EXPECT_EQ(g->settings.getInt("HighS"), 0);
    EXPECT_TRUE(BestRuns::read(g->settings).empty());
    EXPECT_EQ(g.storage->stored.count("bestRuns.1.score"), 0u) << "not saved at once";
}

// The game-over screen of a run that scored `score`, the best so far `best` and the best run
// of the table `bestRun`.
struct RunCase {
    const char* name;
    int score, best, bestRun;
    int place;  // in the best runs afterwards, 0 when not among them
    bool banner;
};

class RunResults : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunResults, ShowTheScoreTheBestAndTheStageAndKeepTheRun) {
    const RunCase& c = GetParam();
    TestGame g(gameRegistry(), {}, {{"HighS", c.best}});
    if (c.bestRun > 0) BestRuns::record(g->settings, {c.bestRun, 4, 0});
    Blackboard& bb = blackboard(*g);
    bb.config.playerScore = c.score;
    bb.config.HighS = std::max(c.best, c.score);  // the rules raise it as the score passes it
    bb.config.ctnu = 9;
    g.load(R"({"entities": [{"name": "results", "audio": {"clip": ""},
                             "behaviours": {"runResults": {}}}]})");
    frame(g);
    frame(g);
    EXPECT_EQ(drawn(g, "Score " + std::to_string(c.score)).size(), 1u);
    EXPECT_EQ(drawn(g, "Best " + std::to_string(std::max(c.best, c.score))).size(), 1u);
    EXPECT_EQ(drawn(g, "Stage 3").size(), 1u);
    EXPECT_EQ(!drawn(g, "NEW BEST SCORE!").empty(), c.banner);
    int sounds = 0;
    for (const AudioEvent& e : g->audio.events())
        sounds += e.action == AudioEvent::Action::PlayOnce && e.clip == "coin";
    EXPECT_EQ(sounds, c.banner ? 1 : 0);
    const std::vector<BestRun> runs = BestRuns::read(g->settings);
    if (c.place > 0) {
        ASSERT_GE(runs.size(), static_cast<std::size_t>(c.place));
        EXPECT_EQ(runs[c.place - 1].score, c.score);
        EXPECT_EQ(runs[c.place - 1].scene, 9);
        EXPECT_EQ(g.storage->stored.count("bestRuns." + std::to_string(c.place) + ".score"), 1u);
    } else {
        EXPECT_EQ(runs.size(), c.bestRun > 0 ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunResults,
    ::testing::Values(RunCase{"FirstRunIsANewBest", 1200, 0, 0, 1, true},
                      RunCase{"BelowTheBestIsKeptWithoutABanner", 900, 3000, 3000, 2, false},
                      RunCase{"PastTheStoredBestButNotTheTablesTop", 3500, 3000, 4000, 2, false},
                      RunCase{"BeatsBoth", 5000, 3000, 3000, 1, true},
                      RunCase{"NothingScoredIsNotARun", 0, 3000, 3000, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SequelCard, TheStoreButtonShowsTheCardWhereNoStoreAppExistsAndTheLinkIsStillReported) {
    TestGame g(gameRegistry());
    g.load(kTitle);
    frame(g);
    frame(g, {}, "Get Talvon Fighter II (new game)");
    frame(g);
    EXPECT_EQ(g->shell.openCards(), std::vector<std::string>{"sequel"});
    int urls = 0;
    for (const GameEvent& e : g->events()) urls += e.type == GameEvent::Type::Url;
    EXPECT_EQ(urls, 1) << "the simulator's url event";
    EXPECT_FALSE(drawn(g, "TALVON FIGHTER II").empty());
    frame(g, {}, "Close");
    frame(g);
    EXPECT_TRUE(g->shell.openCards().empty());
}

}  // namespace
}  // namespace tv
