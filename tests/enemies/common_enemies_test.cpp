// The common enemies: the timed fire rule, height triggers, the shared moster5Script pool,
// monster4Script's escape and moster13Script's turret switch.
#include <gtest/gtest.h>

#include "enemies/moster15Script.h"
#include "enemy_test_support.h"
#include "game/blackboard.h"

namespace tv::test {
namespace {

// The length of one frame in seconds. It turns frame numbers into times and is also the tolerance
// for the gaps between shots.
constexpr float kDt = 1.0f / 60.0f;

// One enemy class with its JSON fields, and the pauses expected between its shots.
struct FireCase {
    const char* label;
    const char* cls;
    const char* fields;
    std::vector<float> gaps;  // seconds between successive shots
};

class TimedFire : public ::testing::TestWithParam<FireCase> {};

// With a starting rate of 3 the shots leave at about 0, 3, 4 and 5 s: the given rate sets only the
// first pause, after which it is 1 s. The enemy stands still at 10, inside the firing zone, so
// height plays no part.
TEST_P(TimedFire, FirstShotAtOnceThenTheStartingRateThenTheRepeat) {
    const FireCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(c.cls, c.fields, 0, 10)));
    // Eight seconds cover the longest list of gaps; the third pause of sifangguaipao ends at about
    // 6 s.
    g.run(60 * 8);
    const auto frames = spawnFrames(g, "shot");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 1u)
        << "nextFire starts at 0: the first shot leaves on the first frame";
    expectGaps(gapsOf(frames, kDt), c.gaps, kDt);
}

// The first three rows fall back to a repeat of 1 s after the first pause. sifangguaipao is the
// exception and keeps the rate it was given.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimedFire,
    ::testing::Values(FireCase{"Moster12Default",
                               "moster12Script",
                               R"({"monsterSpeed": 0, "bullet": "@shot"})",
                               {1, 1, 1, 1}},
                      FireCase{"Moster12StartingRate",
                               "moster12Script",
                               R"({"monsterSpeed": 0, "bullet": "@shot", "fireRate": 3})",
                               {3, 1, 1}},
                      FireCase{"Moster15StartingRate",
                               "moster15Script",
                               R"({"monsterSpeed": 0, "bullet": "@shot", "fireRate": 2})",
                               {2, 1, 1}},
                      FireCase{"SifangguaipaoKeepsItsRate",
                               "sifangguaipao",
                               R"({"monsterSpeed": 0, "bullet": "@shot", "fireRate": 2})",
                               {2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

// Gunners fire only once at or below 17.7; the first shot comes in the first frame down there.
class FireZone : public ::testing::TestWithParam<const char*> {};

// At 3 units per second the enemy sinks 0.05 a frame, so it needs about six frames from 18 to
// 17.7. The frame is measured and not assumed, because rounding can move it by one.
TEST_P(FireZone, OpensInTheFirstFrameAtOrBelowItsHeight) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(GetParam(), R"({"monsterSpeed": 3, "bullet": "@shot"})", 0, 18.0f)));
    int firstLow = 0;
    // Stops at the first frame that ends low enough, so the game has not run past the frame in
    // which the one shot is due.
    for (int f = 1; f <= 20 && firstLow == 0; ++f) {
        g.run(1);
        if (g.find("e")->y() <= 17.7f) firstLow = f;
    }
    // Shows that the enemy really spent at least one frame above the zone; otherwise an early shot
    // couldn't be noticed.
    ASSERT_GT(firstLow, 1);
    const auto frames = spawnFrames(g, "shot");
    // Exactly one shot so far also proves that none left from above the zone.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], static_cast<std::uint64_t>(firstLow));
}

INSTANTIATE_TEST_SUITE_P(Cases, FireZone,
                         ::testing::Values("moster12Script", "moster15Script", "sifangguaipao"));

TEST(Moster15Script, SlowsToSevenOnItsFirstShot) {
    TestGame g(gameRegistry());
    g.load(enemyScene(
        enemyAt("moster15Script", R"({"monsterSpeed": 30, "bullet": "@shot"})", 0, 18.0f)));
    g.run(1);  // 18 - 0.5: in the zone, fires
    EXPECT_EQ(g.find("e")->get<moster15Script>()->monsterSpeed, 7);
    // The whole move of 0.5 was made at the old speed of 30, so the slowdown applies only from the
    // next frame on.
    EXPECT_FLOAT_EQ(g.find("e")->y(), 17.5f);
}

// Height triggers: the speed an enemy takes once it is at or below a height.
struct TriggerCase {
    const char* cls;
    float startY;
    int speed;
    int frames;
    float expectY;  // after those frames, at 60 frames per second
};

// Runs each class for a fixed number of frames and compares only the final height, which gives
// away both the trigger height and the speed taken after it.
class HeightTrigger : public ::testing::TestWithParam<TriggerCase> {};

// Traced for moster11Script: the first frame goes from 20 to 19 and sets off the change, and the
// other ten move 0.25 each, ending at 16.5. For monster2Script one frame leads from 0.5 to -0.5,
// and the remaining 29 add nothing.
TEST_P(HeightTrigger, ChangesSpeedOnceAtOrBelowItsHeight) {
    const TriggerCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(
        enemyAt(c.cls, R"({"monsterSpeed": )" + std::to_string(c.speed) + "}", 0, c.startY)));
    g.run(c.frames);
    ASSERT_NE(g.find("e"), nullptr);
    EXPECT_NEAR(g.find("e")->y(), c.expectY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeightTrigger,
    ::testing::Values(
        // 60 u/s: one unit a frame down to 19, then 15 (moster11Script) or 10 (zabingzuanyun)
        TriggerCase{"moster11Script", 20.0f, 60, 11, 19.0f - 10 * 0.25f},
        TriggerCase{"zabingzuanyun", 20.0f, 60, 11, 19.0f - 10 / 6.0f},
        // monster2Script stops for good at 0; moster5Script is pinned at exactly 16
        TriggerCase{"monster2Script", 0.5f, 60, 30, -0.5f},
        TriggerCase{"moster5Script", 16.5f, 60, 30, 16.0f},
        // monster22Script has no lower bound
        TriggerCase{"monster22Script", 0.0f, 60, 120, -120.0f}),
    [](const auto& info) { return std::string(info.param.cls); });

// The hit points live on the blackboard and not in each enemy, so a single write decides over all
// three. They start at 16, the height this class holds, and each leaves a shot there when it dies.
TEST(Moster5Script, SharedPoolKillsEveryOneInTheSameFrame) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("moster5Script", R"({"bullet": "@shot"})", -5, 16, 0, "a") + "," +
                      enemyAt("moster5Script", R"({"bullet": "@shot"})", 0, 16, 0, "b") + "," +
                      enemyAt("moster5Script", R"({"bullet": "@shot"})", 5, 16, 0, "c")));
    ASSERT_EQ(blackboard(*g).moster5Script.hp, 5);
    blackboard(*g).moster5Script.hp = 0;
    // Three frames at 0 show that an empty pool doesn't kill; they also make the fatal frame
    // number 4.
    g.run(3);
    EXPECT_NE(g.find("a"), nullptr) << "a pool of 0 is still alive";
    blackboard(*g).moster5Script.hp = -1;
    g.run(1);
    EXPECT_EQ(g.find("a"), nullptr);
    EXPECT_EQ(g.find("b"), nullptr);
    EXPECT_EQ(g.find("c"), nullptr);
    const auto left = g.all("shot");
    ASSERT_EQ(left.size(), 3u);
    for (const Entity* s : left) EXPECT_FLOAT_EQ(s->y(), 16.0f);
    // All three shots carry the same frame number, so no enemy outlives the others by a frame.
    EXPECT_EQ(spawnFrames(g, "shot"), (std::vector<std::uint64_t>{4, 4, 4}));
}

// The pool is spent before the scene is loaded, and neither the load nor the new enemy refills it.
// The enemy dies at once, far above its holding height, and still leaves its shot.
TEST(Moster5Script, LaterOnesDieOnTheirFirstFrameWhileThePoolIsSpent) {
    TestGame g(gameRegistry());
    blackboard(*g).moster5Script.hp = -1;  // a previous one already died this run
    g.load(
        enemyScene(enemyAt("moster5Script", R"({"bullet": "@shot", "monsterSpeed": 5})", 0, 25)));
    g.run(1);
    EXPECT_EQ(g.find("e"), nullptr);
    EXPECT_EQ(spawnCount(g, "shot"), 1);
}

// A start height, with the fighter's hit points and the enemy's fate expected after a single
// frame.
struct EscapeCase {
    float startY;
    int hpAfter;
    bool gone;
};

class Monster4Escape : public ::testing::TestWithParam<EscapeCase> {};

// The move of 0.1 takes the first case from -19.85 to -19.95, still above -20, and the second from
// -19.95 to -20.05, past it. The fighter's hit points stand at 0 beforehand, so one escape shows
// as -1.
TEST_P(Monster4Escape, GettingPastTheFighterCostsAHitPoint) {
    const EscapeCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("monster4Script", R"({"monsterSpeed": 6})", 0, c.startY)));
    g.run(1);  // moves 0.1
    EXPECT_EQ(blackboard(*g).config.hp, c.hpAfter);
    EXPECT_EQ(g.find("e") == nullptr, c.gone);
    if (c.gone) {
        // Further frames would lower the value again if the escape were charged more than once.
        g.run(5);
        EXPECT_EQ(blackboard(*g).config.hp, c.hpAfter) << "an escape costs one hit point, once";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Monster4Escape,
                         ::testing::Values(EscapeCase{-19.85f, 0, false},
                                           EscapeCase{-19.95f, -1, true}));

// At 60 units per second the enemy drops one unit a frame, which puts the two readings on either
// side of the height where the switch happens.
TEST(Moster13Script, KeepsTheStraightTurretsSwitchedOnWhileLow) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("moster13Script", R"({"monsterSpeed": 60})", 0, 16.5f)));
    g.run(1);  // 15.5: still above
    EXPECT_FALSE(blackboard(*g).paotongzhixian.bullettrue);
    g.run(1);  // 14.5
    EXPECT_TRUE(blackboard(*g).paotongzhixian.bullettrue);
    // The flag is cleared before each frame and has to be back after it, which only holds if the
    // enemy sets it every frame while low and not just once on arrival.
    for (int i = 0; i < 3; ++i) {
        blackboard(*g).paotongzhixian.bullettrue = false;  // a clear sequence switching it off
        g.run(1);
        EXPECT_TRUE(blackboard(*g).paotongzhixian.bullettrue) << "set again on its next frame";
    }
    // it has slowed to 4 u/s
    EXPECT_NEAR(g.find("e")->y(), 14.5f - 3 * 4 * kDt, 1e-4f);
}

}  // namespace
}  // namespace tv::test
