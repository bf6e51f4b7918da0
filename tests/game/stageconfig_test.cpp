// The stage director: each clear sequence's trigger, timing, stored stage, resets and scene;
// the equality trigger; the end of a super continue; the faster second cycle.
#include <gtest/gtest.h>

#include <string>

#include "flow_support.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {
namespace {

// The per-stage state the sequences may reset, each left dirty before a clear.
enum Reset : unsigned {
    kScroll = 1,      // zhangai.monsterSpeed <- 10
    kTurret = 2,      // paotongzhixian.bullettrue <- false
    kPaolp = 4,       // paolp.monsterSpeed <- 10
    kPaolp35 = 8,     // paolp35.outSpeed <- 10
    kObstacles = 16,  // zacenai.des <- false
    kCentres = 32,    // boss32center.num, zacenter.num <- 0
};

// One row of the clear table: bringing the counter to its trigger has to store the stage, apply
// exactly the resets named by the bits and load the scene.
struct ClearCase {
    const char* name;
    // A pointer to member, so one test body can write and read back whichever counter the row
    // names.
    int BbStageconfig::*counter;
    int trigger;
    int storedStage;  // -1: left as it was
    unsigned resets;
    int scene;
};

// Each value differs from what its reset writes, such as 3 against 10 or true against false, so
// expectResets can tell a reset field from an untouched one. The two functions share these values
// and have to change together.
void dirty(Blackboard& bb) {
    bb.zhangai.monsterSpeed = 3;
    bb.paotongzhixian.bullettrue = true;
    bb.paolp.monsterSpeed = 3;
    bb.paolp35.outSpeed = 3;
    bb.zacenai.des = true;
    bb.boss32center.num = 2;
    bb.zacenter.num = 2;
}

// Checks both directions: a set bit demands the reset value, a missing bit the value dirty() left.
// With kScroll alone, zhangai.monsterSpeed must be 10 while paolp.monsterSpeed must still be 3.
void expectResets(const Blackboard& bb, unsigned r) {
    EXPECT_EQ(bb.zhangai.monsterSpeed, (r & kScroll) ? 10 : 3);
    EXPECT_EQ(bb.paotongzhixian.bullettrue, !(r & kTurret));
    EXPECT_EQ(bb.paolp.monsterSpeed, (r & kPaolp) ? 10 : 3);
    EXPECT_EQ(bb.paolp35.outSpeed, (r & kPaolp35) ? 10 : 3);
    EXPECT_EQ(bb.zacenai.des, !(r & kObstacles));
    EXPECT_EQ(bb.boss32center.num, (r & kCentres) ? 0 : 2);
    EXPECT_EQ(bb.zacenter.num, (r & kCentres) ? 0 : 2);
}

// Loads the fixture stage (build number 3) and returns it running.
void loadStage(TestGame& g) {
    ASSERT_TRUE(g->loadScene(3).ok());
    g->audio.take();
}

// Scene events with a negative number are passed over. A result of 0 means no later load, and it
// can't be mistaken for a real one because a match has to be greater than the given frame.
std::uint64_t firstLoadAfter(Game& g, std::uint64_t frame) {
    for (const auto& [number, f] : sceneLoads(g))
        if (f > frame && number >= 0) return f;
    return 0;
}

class ClearSequence : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearSequence, SavesFadesResetsAndLoadsThreeSecondsAfterTheMatch) {
    const ClearCase c = GetParam();
    // The stored stage starts at 99, which no row writes, so the row with storedStage -1 can show
    // that the old value stayed.
    TestGame g(gameRegistry(), flowBuilds(), {{"stage", 99}});
    loadStage(g);
    Blackboard& bb = blackboard(*g);
    g.run(10);
    dirty(bb);
    // Written between two frames, so the single frame run next is the first in which the director
    // can see the value; that frame is the zero point for the timings below.
    bb.stageconfig.*c.counter = c.trigger;
    g.run(1);
    const std::uint64_t matched = g->frameNumber();
    const double matchedAt = g->clock.time();
    EXPECT_EQ(g->settings.getInt("stage"), c.storedStage < 0 ? 99 : c.storedStage);
    const Entity* cam = g.find("cam");
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->audio.isPlaying()) << "the stage music stops at the match";
    // Covers the load expected after 180 frames and 20 more, so a slightly late load is still
    // recorded and shows up as a wrong frame number.
    g.run(200);

    const std::uint64_t loaded = firstLoadAfter(*g, matched);
    ASSERT_EQ(loaded, matched + 180) << "three seconds of 1/60 s frames";
    // Zero stands for not found yet, so the loop keeps the first fadeOut and ignores those that
    // follow.
    std::uint64_t firstFade = 0;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Message && e.text == "fadeOut" && firstFade == 0)
            firstFade = e.frame;
    EXPECT_EQ(firstFade, matched + 120) << "the fade starts two seconds after the match";
    // While the counter stays at its trigger, each frame starts another instance, and each fades
    // two seconds after its own start. The frame before the load, matched + 179, therefore sees
    // the fade of the instance begun at matched + 59 and no other.
    EXPECT_EQ(countEvents(*g, GameEvent::Type::Message, "fadeOut", loaded - 1), 1)
        << "one more sequence instance fades in each frame";
    EXPECT_GE(g->clock.time() - matchedAt, 3.0);
    EXPECT_EQ(g->scene().buildNumber(), c.scene);
    // The loaded stage uses the same fixture and has a director too, so a counter still at its
    // trigger would start the next clear straight away.
    EXPECT_EQ(bb.stageconfig.*c.counter, 0);
    expectResets(bb, c.resets);
}

constexpr unsigned kST = kScroll | kTurret;

// The stored stage and the scene number are separate counts: clearing stage11 stores 2 but loads
// scene 6. Only boss11 needs a count of 3, and only boss53 stores nothing. The row's name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ClearSequence,
    ::testing::Values(ClearCase{"stage11", &BbStageconfig::boss11, 3, 2, kTurret, 6},
                      ClearCase{"stage12", &BbStageconfig::boss12, 1, 3, kScroll | kPaolp, 7},
                      ClearCase{"stage2", &BbStageconfig::boss2, 1, 4, kScroll, 8},
                      ClearCase{"stage22", &BbStageconfig::boss22, 1, 5, kST, 9},
                      ClearCase{"stage3", &BbStageconfig::boss3, 1, 6, kST, 10},
                      ClearCase{"stage32", &BbStageconfig::boss32, 1, 7,
                                kST | kObstacles | kCentres, 11},
                      ClearCase{"stage4", &BbStageconfig::boss4, 1, 8, kST, 12},
                      ClearCase{"stage42", &BbStageconfig::boss42, 1, 9, kST | kPaolp35, 13},
                      ClearCase{"stage5", &BbStageconfig::boss5, 1, 10, kST, 17},
                      ClearCase{"stage52", &BbStageconfig::boss52, 1, 11, kST, 19},
                      ClearCase{"stage53", &BbStageconfig::boss53, 1, -1, kST, 19},
                      ClearCase{"stage54", &BbStageconfig::boss54, 1, 12, kST, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The counts 1, 2 and 3 are written after frames 30, 60 and 90, so the match falls in frame 91 and
// the load in frame 271. A sequence wrongly started by the first hit would load in frame 211, and
// firstLoadAfter would return that one.
TEST(Stageconfig, CounterRisingOverTimeClearsThreeSecondsAfterItReachesTheTrigger) {
    TestGame g(gameRegistry(), flowBuilds());
    loadStage(g);
    for (int hits = 1; hits <= 3; ++hits) {
        g.run(30);
        blackboard(*g).stageconfig.boss11 = hits;
    }
    g.run(1);
    const std::uint64_t matched = g->frameNumber();
    g.run(200);
    EXPECT_EQ(firstLoadAfter(*g, 0), matched + 180);
    EXPECT_EQ(g->scene().buildNumber(), 6);
    EXPECT_EQ(g->settings.getInt("stage"), 2);
}

// A counter value that differs from the trigger, either short of it, as boss11 at 2, or beyond it,
// as boss2 at 2.
struct MissCase {
    const char* name;
    int BbStageconfig::*counter;
    int value;
};

class CounterPastItsTrigger : public ::testing::TestWithParam<MissCase> {};

TEST_P(CounterPastItsTrigger, NeverClearsTheStage) {
    const MissCase c = GetParam();
    TestGame g(gameRegistry(), flowBuilds());
    loadStage(g);
    blackboard(*g).stageconfig.*c.counter = c.value;
    // More than twice the 180 frames a clear takes, so a sequence started at any point in the
    // first half would have loaded its scene by now.
    g.run(400);
    EXPECT_EQ(g->scene().buildNumber(), 3);
    // This game starts without a stored stage, so the missing key shows that not even the first
    // step of a sequence ran.
    EXPECT_FALSE(g->settings.hasKey("stage"));
    EXPECT_TRUE(g.find("cam")->audio.isPlaying());
    EXPECT_EQ(blackboard(*g).stageconfig.*c.counter, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterPastItsTrigger,
                         ::testing::Values(MissCase{"boss2JumpsToTwo", &BbStageconfig::boss2, 2},
                                           MissCase{"boss11AtTwo", &BbStageconfig::boss11, 2},
                                           MissCase{"boss11PastThree", &BbStageconfig::boss11, 4},
                                           MissCase{"boss54AtTwo", &BbStageconfig::boss54, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The super continue and the lives before a clear, and what both, along with return3, must be once
// the next scene has loaded.
struct ReturnCase {
    int superctn;
    int lives;
    int superctnAfter;
    int livesAfter;
    bool return3;
};

class Supermodereturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(Supermodereturn, AStageClearEndsASuperContinueBeforeTheNextSceneLoads) {
    const ReturnCase c = GetParam();
    TestGame g(gameRegistry(), flowBuilds());
    loadStage(g);
    blackboard(*g).config.superctn = c.superctn;
    blackboard(*g).config.playerNum = c.lives;
    blackboard(*g).stageconfig.boss22 = 1;
    // The counter was written before frame 1, so the match is in frame 1 and the load in frame
    // 181. Stopping after 180 frames shows the last state before the change.
    g.run(180);
    EXPECT_EQ(g->scene().buildNumber(), 3);
    EXPECT_EQ(blackboard(*g).config.superctn, c.superctn) << "nothing changes before step 3";
    g.run(1);
    ASSERT_EQ(g->scene().buildNumber(), 9);
    // the new stage's config was created with these values: 3 lives, not 30 or 999
    EXPECT_EQ(blackboard(*g).config.superctn, c.superctnAfter);
    EXPECT_EQ(blackboard(*g).config.playerNum, c.livesAfter);
    EXPECT_EQ(blackboard(*g).stageconfig.return3, c.return3);
}

// Both nonzero values of superctn end at 0 with 3 lives, whether there were 999 or 4 before. With
// superctn 0 the single life is kept and return3 stays false, so an ordinary clear gives no lives
// away.
INSTANTIATE_TEST_SUITE_P(Cases, Supermodereturn,
                         ::testing::Values(ReturnCase{2, 999, 0, 3, true},
                                           ReturnCase{1, 4, 0, 3, true},
                                           ReturnCase{0, 1, 0, 1, false}));

// Clears the last stage twice in one game, the second time from the scene the first clear loaded,
// so the speed of the second cycle builds on the stored result of the first.
TEST(Stageconfig, TheStaffRollRaisesTheGameSpeedEachCycle) {
    TestGame g(gameRegistry(), flowBuilds());
    loadStage(g);
    for (float expected : {1.5f, 2.0f}) {
        SCOPED_TRACE(expected);
        blackboard(*g).stageconfig.boss54 = 1;
        // The director needs one frame with the counter at exactly 1, since the trigger is an
        // equality; raising it to 2 before this frame would start nothing.
        g.run(1);
        const double matchedAt = g->clock.time();
        const std::size_t loadsBefore = sceneLoads(*g).size();
        blackboard(*g).stageconfig.boss54 = 2;  // the staff roll keeps counting past the trigger
        // Steps frame by frame until a load is recorded, because the second pass runs at time
        // scale 1.5 and reaches three seconds of game time in fewer frames. The limit of 400 ends
        // the loop if no load comes.
        for (int i = 0; i < 400 && sceneLoads(*g).size() == loadsBefore; ++i) g.run(1);
        ASSERT_EQ(g->scene().buildNumber(), 4);
        EXPECT_GE(g->clock.time() - matchedAt, 3.0);
        // Together with the line above this allows a window one step wide: the load has to come in
        // the first frame that reaches three seconds.
        EXPECT_LT(g->clock.time() - matchedAt, 3.0 + g->clock.dt());
        EXPECT_FLOAT_EQ(blackboard(*g).config.gameSpeed, expected);
        EXPECT_FLOAT_EQ(g->settings.getFloat("gameSpeed"), expected);
        EXPECT_EQ(g->settings.getInt("stage"), 12);
        g.run(1);  // the new stage's config applies the speed before its first frame
        EXPECT_FLOAT_EQ(g->clock.timeScale, expected);
    }
}

TEST(Stageconfig, TheFinalBossLeavesTheStoredStageOfTheStageBefore) {
    TestGame g(gameRegistry(), flowBuilds());
    loadStage(g);
    // This clear stores 11, which gives the boss53 clear further down a known value to leave
    // alone.
    blackboard(*g).stageconfig.boss52 = 1;
    g.run(181);
    ASSERT_EQ(g->scene().buildNumber(), 19);
    EXPECT_EQ(g->settings.getInt("stage"), 11);
    blackboard(*g).stageconfig.boss53 = 1;
    g.run(181);
    // Each clear takes one frame to match and 180 to load, so the second load falls in frame 2 *
    // 181 = 362.
    EXPECT_EQ(sceneLoads(*g).back().second, 362u);
    EXPECT_EQ(g->settings.getInt("stage"), 11);
    EXPECT_EQ(blackboard(*g).stageconfig.boss53, 0);
}

}  // namespace
}  // namespace tv::test
