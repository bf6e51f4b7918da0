// The game-state rules: lives and respawn, the fade and the game over, the automatic super
// continue, the lives a stage starts with, the best score and the game speed.
#include <gtest/gtest.h>

#include <string>

#include "flow_support.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {
namespace {

// A stage with the rules, a placed fighter, its explosion and (usually) a camera to fade.
std::string stageScene(bool camera = true) {
    // The fighter is placed at (3, 2) and turned by 40 degrees so that a respawn at (0, -16)
    // without rotation can't be mistaken for it. Leaving the camera out changes nothing else in
    // the scene.
    return std::string(R"({
  "templates": [
    {"name": "ship", "tag": "player", "behaviours": {"playerScript": {"baozha": "@boom"}}},
    {"name": "boom"}],
  "entities": [)") +
           (camera ? R"({"name": "cam", "camera": true},)" : "") + R"(
    {"name": "rules", "behaviours": {"config": {"player": "@ship", "ctnum": 5}}},
    {"name": "start", "tag": "player", "pos": [3, 2, 0], "rotZ": 40,
     "behaviours": {"playerScript": {"baozha": "@boom"}}}]})";
}
const std::string kStage = stageScene();

// Enough frames for a fresh fighter's three seconds of super mode to run out.
constexpr int kPastSuperMode = 200;

// The placed fighter is called "start" and a respawned one "ship", after its template, so both
// names are tried. Null means no fighter is left, or only one being removed.
Entity* fighter(TestGame& g) {
    if (Entity* e = g.find("start")) return e;
    return g.find("ship");
}

int fadesIn(TestGame& g, std::uint64_t frame) {
    return countEvents(*g, GameEvent::Type::Message, "fadeOut", frame);
}

// Destroys the current fighter as an enemy contact would, and returns the whole second of the loss.
int loseFighter(TestGame& g) {
    // EXPECT_NE does not stop the helper, so the later uses of the pointer check for null
    // themselves.
    Entity* f = fighter(g);
    EXPECT_NE(f, nullptr);
    // Copied before the frame runs, because the entity is gone afterwards and the explosion must
    // appear at this spot.
    const Vec3 where = f ? f->position() : Vec3{};
    const int deadBefore = blackboard(*g).config.dead;
    blackboard(*g).config.hp -= 1;
    g.run(1);
    EXPECT_EQ(fighter(g), nullptr);
    EXPECT_TRUE(blackboard(*g).config.playerApp);
    EXPECT_EQ(blackboard(*g).config.dead, deadBefore + 1);
    Entity* boom = g.find("boom");
    EXPECT_NE(boom, nullptr);
    if (boom) {
        EXPECT_EQ(boom->position(), where);
    }
    if (boom) g->scene().requestRemove(*boom);  // so the next loss finds its own
    EXPECT_EQ(blackboard(*g).playerScript.Timer, wholeSeconds(*g))
        << "the fighter publishes the second of its loss";
    return wholeSeconds(*g);
}

// A run starts with playerNum at 3, so the losses leave 2, 1 and 0 and each still brings a new
// fighter; the fourth finds 0 and ends the run.
TEST(Config, ThreeLossesRespawnAndTheFourthFadesAndEndsTheRun) {
    TestGame g(gameRegistry(), flowBuilds());
    g.load(kStage);
    g.run(kPastSuperMode);
    // Super mode has to be off before each loss, so that finding it on after the respawn proves
    // the respawn set it.
    ASSERT_FALSE(blackboard(*g).config.supermode);
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        const int second = loseFighter(g);
        const double lostAt = g->clock.time();
        // The limit of 3 seconds only keeps a missing respawn from looping forever; the assertion
        // after the loop reports it.
        while (!fighter(g) && g->clock.time() - lostAt < 3) {
            g.run(1);
            EXPECT_EQ(fadesIn(g, g->frameNumber()), 0);
        }
        Entity* ship = fighter(g);
        ASSERT_NE(ship, nullptr);
        // the first frame whose whole second is two past the loss: 1 to 2 seconds later
        EXPECT_EQ(wholeSeconds(*g), second + 2);
        // The wait counts whole seconds, so its length depends on where in a second the loss
        // falls: lost at 3.9 s, the fighter is back at 5.0 s, 1.1 s later; lost at 3.0 s, it takes
        // the full 2 s.
        EXPECT_GT(g->clock.time() - lostAt, 1.0);
        EXPECT_LE(g->clock.time() - lostAt, 2.0);
        EXPECT_EQ(ship->position(), (Vec3{0, -16, 0}));
        EXPECT_EQ(ship->rotation(), Quat::identity());
        EXPECT_EQ(blackboard(*g).config.playerNum, 3 - loss);
        EXPECT_TRUE(blackboard(*g).config.supermode);
        EXPECT_EQ(blackboard(*g).config.hp, 0);
        EXPECT_FALSE(blackboard(*g).config.playerApp);
        g.run(kPastSuperMode);
    }

    const int second = loseFighter(g);
    const double lostAt = g->clock.time();
    std::uint64_t firstFade = 0;
    // Steps one frame at a time so that the first fade frame can be noted and each later one
    // checked, up to the frame that loads scene 16.
    while (g->scene().buildNumber() != 16 && g->clock.time() - lostAt < 5) {
        g.run(1);
        const std::uint64_t f = g->frameNumber();
        if (fadesIn(g, f) > 0 && firstFade == 0) {
            firstFade = f;
            EXPECT_EQ(wholeSeconds(*g), second + 2);
            EXPECT_GT(g->clock.time() - lostAt, 1.0);
        }
        if (firstFade != 0) {
            EXPECT_EQ(fadesIn(g, f), 1) << "the fade repeats every frame, frame " << f;
        }
    }
    ASSERT_EQ(g->scene().buildNumber(), 16);
    EXPECT_NE(firstFade, 0u);
    // The fade begins two whole seconds after the loss and the scene changes two after that.
    EXPECT_EQ(wholeSeconds(*g), second + 4);
    EXPECT_GT(g->clock.time() - lostAt, 3.0);
    EXPECT_LE(g->clock.time() - lostAt, 4.0);
    EXPECT_FALSE(blackboard(*g).config.playerApp);
    EXPECT_EQ(blackboard(*g).config.playerNum, 0);
    EXPECT_EQ(blackboard(*g).config.dead, 4);
}

TEST(Config, RespawnWithoutACameraStillEndsTheRun) {
    TestGame g(gameRegistry(), flowBuilds());
    g.load(stageScene(false));
    // With no lives left the first loss is already the last.
    blackboard(*g).config.playerNum = 0;
    g.run(kPastSuperMode);
    loseFighter(g);
    // 240 frames are 4 seconds, the longest the change of scene can take after a loss.
    g.run(4 * 60);
    EXPECT_EQ(g->scene().buildNumber(), 16);
}

// superctn is the count before the loss; the lives are those found once the continue scene has
// loaded.
struct SuperContinueCase {
    int superctn;
    int livesAfterReload;
};

class AutomaticSuperContinue : public ::testing::TestWithParam<SuperContinueCase> {};

TEST_P(AutomaticSuperContinue, ReloadsTheContinueSceneWithMoreLivesAndNoScore) {
    const SuperContinueCase c = GetParam();
    TestGame g(gameRegistry(), flowBuilds());
    blackboard(*g).config.superctn = c.superctn;
    g.load(kStage);
    // The blackboard belongs to the game, not to the scene, so this reference stays valid across
    // the reload.
    Blackboard& bb = blackboard(*g);
    // Set after the load, because creating the config behaviour with superctn above 0 hands out
    // lives and would overwrite the 0.
    bb.config.playerNum = 0;  // the last fighter
    bb.config.playerScore = 500;
    bb.stageconfig.boss11 = 2;
    bb.stageconfig.boss52 = 1;
    // Everything a continue should clear gets a non-zero value first, or the checks after the
    // reload would pass without any clearing.
    bb.ptshitou.bullettrue = bb.bossfpaotong.bullettrue = bb.paotongzhixian.bullettrue = true;
    bb.zacenter.num = 3;
    bb.boss32center.num = 2;
    g.run(kPastSuperMode);
    const int second = loseFighter(g);
    const double lostAt = g->clock.time();
    while (g->scene().buildNumber() < 0 && g->clock.time() - lostAt < 5) g.run(1);

    // A scene loaded from text has a negative build number, so the loop ends at the first numbered
    // scene. The 5 is the ctnum given in stageScene.
    ASSERT_EQ(g->scene().buildNumber(), 5) << "the stage's continue scene";
    EXPECT_EQ(wholeSeconds(*g), second + 4);
    EXPECT_GT(g->clock.time() - lostAt, 3.0);
    // The lives go by the raised count: 1 becomes 2, which gives 30, and 2 becomes 3, which gives
    // 999.
    EXPECT_EQ(bb.config.superctn, c.superctn + 1);
    EXPECT_EQ(bb.config.playerNum, c.livesAfterReload);
    EXPECT_EQ(bb.config.playerScore, 0);
    EXPECT_FALSE(bb.config.playerApp);
    EXPECT_TRUE(bb.config.supermode);
    EXPECT_EQ(bb.config.hp, 0);
    EXPECT_EQ(bb.stageconfig.boss11, 0);
    EXPECT_EQ(bb.stageconfig.boss52, 1) << "not one of the counters a continue clears";
    EXPECT_FALSE(bb.ptshitou.bullettrue || bb.bossfpaotong.bullettrue ||
                 bb.paotongzhixian.bullettrue);
    EXPECT_EQ(bb.zacenter.num, 0);
    EXPECT_EQ(bb.boss32center.num, 0);
    EXPECT_EQ(bb.config.ctnu, 5);
    // Looks through all loads, since a brief visit to the game-over scene would not show in the
    // final build number.
    for (const auto& [number, frame] : sceneLoads(*g)) EXPECT_NE(number, 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomaticSuperContinue,
                         ::testing::Values(SuperContinueCase{1, 30}, SuperContinueCase{2, 999},
                                           SuperContinueCase{5, 999}));

struct CreationCase {
    int superctn;
    int livesBefore;
    int livesAfter;
};

class ConfigCreation : public ::testing::TestWithParam<CreationCase> {};

TEST_P(ConfigCreation, SetsTheContinueSceneAndTheLivesOfASuperContinue) {
    const CreationCase c = GetParam();
    TestGame g(gameRegistry());
    // Both values must be in place before the load, as the behaviour acts on them when it is
    // created; no frame is run here.
    blackboard(*g).config.superctn = c.superctn;
    blackboard(*g).config.playerNum = c.livesBefore;
    g.load(R"({"entities": [{"name": "rules", "behaviours": {"config": {"ctnum": 7}}}]})");
    EXPECT_EQ(blackboard(*g).config.ctnu, 7);
    EXPECT_EQ(blackboard(*g).config.playerNum, c.livesAfter);
    EXPECT_EQ(blackboard(*g).config.superctn, c.superctn);
}

// The lives are replaced, not added to: 5 lives with a count of 9 become 999, not 1004. Counts
// from 3 upwards give the same 999.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigCreation,
                         ::testing::Values(CreationCase{0, 2, 2},  // lives carry over
                                           CreationCase{1, 0, 10}, CreationCase{2, 0, 30},
                                           CreationCase{3, 0, 999}, CreationCase{9, 5, 999}));

// When stored is false the key is left out altogether and storedBest is unused, which differs from
// a stored best of 0.
struct BestScoreCase {
    bool stored;
    int storedBest;
    int score;
    int bestAfter;
    bool keyAfter;
};

class BestScore : public ::testing::TestWithParam<BestScoreCase> {};

TEST_P(BestScore, FollowsTheScoreAndIsStoredInTheSameFrame) {
    const BestScoreCase c = GetParam();
    SettingMap stored;
    if (c.stored) stored["HighS"] = c.storedBest;
    TestGame g(gameRegistry(), {}, stored);
    blackboard(*g).config.HighS =
        777;  // a value from an earlier stage is replaced by the stored one
    g.load(R"({"entities": [{"name": "rules", "behaviours": {"config": {}}}]})");
    blackboard(*g).config.playerScore = c.score;
    g.run(1);
    EXPECT_EQ(blackboard(*g).config.HighS, c.bestAfter);
    EXPECT_EQ(g->settings.hasKey("HighS"), c.keyAfter);
    if (c.keyAfter) {
        EXPECT_EQ(g->settings.getInt("HighS"), c.bestAfter);
    }
}

// Only a score above the best is written. With no key and a score of 0 nothing is beaten, so the
// key must still be absent afterwards.
INSTANTIATE_TEST_SUITE_P(Cases, BestScore,
                         ::testing::Values(BestScoreCase{true, 100, 120, 120, true},
                                           BestScoreCase{true, 100, 50, 100, true},
                                           BestScoreCase{true, 100, 100, 100, true},
                                           BestScoreCase{false, 0, 0, 0, false},
                                           BestScoreCase{false, 0, 30, 30, true}));

TEST(Config, BestScoreIsRewrittenInEveryFrameTheScoreRises) {
    TestGame g(gameRegistry());
    g.load(R"({"entities": [{"name": "rules", "behaviours": {"config": {}}}]})");
    // The repeated 45 covers a frame without a rise, in which the best must simply hold.
    for (int score : {10, 45, 45, 80}) {
        blackboard(*g).config.playerScore = score;
        g.run(1);
        EXPECT_EQ(g->settings.getInt("HighS"), score);
        EXPECT_EQ(blackboard(*g).config.HighS, score);
    }
}

TEST(Config, TheStageRunsAtTheGameSpeedAndPublishesWholeSeconds) {
    TestGame g(gameRegistry());
    blackboard(*g).config.gameSpeed = 1.5f;
    g.load(R"({"entities": [{"name": "rules", "behaviours": {"config": {}}}]})");
    g.run(1);
    EXPECT_FLOAT_EQ(g->clock.timeScale, 1.5f);
    g.run(59);  // 1/60 s at normal speed, then 59 frames of 1/40 s
    // The clock stands at 1/60 + 59/40, about 1.49 s, of which only the whole second is published.
    EXPECT_EQ(blackboard(*g).config.Timeload, 1);
    EXPECT_EQ(blackboard(*g).config.Timeload, wholeSeconds(*g));
}

}  // namespace
}  // namespace tv::test
