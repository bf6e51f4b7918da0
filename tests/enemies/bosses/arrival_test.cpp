// Arrival of the elites and bosses: the height at which each switches its turrets on and stops
// the ground scroll or the scrolling background, and how it moves in the frames around it.
#include <gtest/gtest.h>

#include <cmath>

#include "boss_world.h"

namespace tv::test {
namespace {

// Puts an elite or boss into a BossWorld, steps it frame by frame and compares the blackboard
// switches, the two scroll speeds and the height with what its class is expected to do. In the
// parameterised suites a table row supplies the start height and the behaviour or its expected
// moves; the test splices them into the scene JSON, runs a few frames and reads the result. Moves
// are given in units per second and divided by 60, one frame being 1/60 s. Plain tests cover a
// resting place, a flag, a delay and unusable targets.
struct ArrivalCase {
    const char* name;
    const char* behaviour;
    float height;                   // arrival height (inclusive)
    BbSwitch Blackboard::*turrets;  // switch it sets on arrival, or nullptr
    bool stopsScroll;               // zhangai.monsterSpeed = 0
    bool stopsBackground;           // the target's bankScript.monsterSpeed = 0
    bool logs;                      // writes the arrival marker
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure shows the class name
// instead of the raw bytes of the struct.
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

// Starting one unit up leaves room for two frames: only a fall faster than 30 units a second would
// reach the bound before the first checks.
TEST_P(Arrival, EffectsStartExactlyAtTheArrivalHeight) {
    const ArrivalCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, )" + std::to_string(c.height + 1.0f) +
           R"(], "behaviours": )" + c.behaviour + "}");
    w.g.run(2);
    // A null member pointer must not be applied, so boss2cofig and BOSS4 skip the turret checks.
    if (c.turrets) {
        EXPECT_FALSE((w.bb().*(c.turrets)).bullettrue) << "on above the arrival height";
    }
    EXPECT_EQ(w.bb().zhangai.monsterSpeed, 10);
    EXPECT_EQ(w.bankSpeed(), 7);
    EXPECT_EQ(w.count(GameEvent::Type::Log, "4546546"), 0);

    // Placing it by hand hits the bound exactly; falling in frame-sized steps would usually jump
    // over it.
    Entity* it = w.g.find("it");
    it->localPosition.y = c.height;  // the bound itself counts as arrived
    w.g.run(1);
    if (c.turrets) {
        EXPECT_TRUE((w.bb().*(c.turrets)).bullettrue);
    }
    EXPECT_EQ(w.bb().zhangai.monsterSpeed, c.stopsScroll ? 0 : 10);
    EXPECT_EQ(w.bankSpeed(), c.stopsBackground ? 0 : 7);

    // every frame while arrived: a speed zone that restores the scroll is overruled next frame
    w.bb().zhangai.monsterSpeed = 10;
    w.g.find("bank")->get<FakeBank>()->monsterSpeed = 7;
    w.g.run(1);
    EXPECT_EQ(w.bb().zhangai.monsterSpeed, c.stopsScroll ? 0 : 10);
    EXPECT_EQ(w.bankSpeed(), c.stopsBackground ? 0 : 7);
    // BOSS4 is the row that logs, once per arrived frame: one marker from the frame at the bound
    // and one from the frame after it.
    EXPECT_EQ(w.count(GameEvent::Type::Log, "4546546"), c.logs ? 2 : 0);
}

// A row names @bank as its target exactly when it stops the background, and no row stops the
// scroll without the background. Rows may share a switch: BOSS5, bossfinal and finalbossbuce all
// turn on bossfpaotong. The lambda makes each name a test suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    All, Arrival,
    ::testing::Values(
        ArrivalCase{"jingyingbing2", R"({"jingyingbing2": {"hp": 5}})", 15, &Blackboard::j2paotong,
                    false, false, false},
        ArrivalCase{"jingyingbing2boss", R"({"jingyingbing2boss": {"hp": 5, "target": "@bank"}})",
                    15, &Blackboard::j2bpaotong, true, true, false},
        ArrivalCase{"Sjingyingbing2", R"({"Sjingyingbing2": {"hp": 5}})", 23,
                    &Blackboard::j2paotong, false, false, false},
        ArrivalCase{"jingyingbing3", R"({"jingyingbing3": {}})", 15, &Blackboard::paotongzhixian3,
                    false, false, false},
        ArrivalCase{"jingyingbing32", R"({"jingyingbing32": {}})", 15, &Blackboard::paotongzhixian3,
                    false, false, false},
        ArrivalCase{"jingyingbing3boss", R"({"jingyingbing3boss": {"hp": 5, "target": "@bank"}})",
                    15, &Blackboard::j3bpaotong, true, true, false},
        ArrivalCase{"jingyingbing4boos", R"({"jingyingbing4boos": {"hp": 5, "target": "@bank"}})",
                    15, &Blackboard::paotongzhixian4, false, true, false},
        ArrivalCase{"jingyingbing5", R"({"jingyingbing5": {}})", 15, &Blackboard::paotongzhixian5,
                    false, false, false},
        ArrivalCase{"boss1", R"({"boss1": {"target": "@bank"}})", 10, &Blackboard::boss1paotong,
                    false, true, false},
        ArrivalCase{"boss2cofig", R"({"boss2cofig": {"target": "@bank"}})", 18, nullptr, true, true,
                    false},
        ArrivalCase{"boss32", R"({"boss32": {"hp": 150}})", 18, &Blackboard::ptS, false, false,
                    false},
        ArrivalCase{"BOSS4", R"({"BOSS4": {"hp": 200, "target": "@bank"}})", 11, nullptr, true,
                    true, true},
        ArrivalCase{"BOSS4PAO", R"({"BOSS4PAO": {}})", 17, &Blackboard::paotongzhixian, false,
                    false, false},
        ArrivalCase{"BOSS5", R"({"BOSS5": {"hp": 80}})", 7, &Blackboard::bossfpaotong, false, false,
                    false},
        ArrivalCase{"bossfinal", R"({"bossfinal": {"target": "@bank"}})", 20,
                    &Blackboard::bossfpaotong, false, true, false},
        ArrivalCase{"finalbossbuce", R"({"finalbossbuce": {}})", 20, &Blackboard::bossfpaotong,
                    false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CrossCase {
    const char* name;
    const char* behaviour;  // descent speed 6 where the class has one
    float startY;
    float move1, move2;  // y change in frames 1 and 2, in units per second of frame time
};

void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }

class AroundArrival : public ::testing::TestWithParam<CrossCase> {};

TEST_P(AroundArrival, TheCrossingFrameAndTheNextMoveByTheRightSpeeds) {
    const CrossCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, )" + std::to_string(c.startY) + R"(], "behaviours": )" +
           c.behaviour + "}");
    const float dt = 1.0f / 60.0f;
    w.g.run(1);
    const float y1 = w.g.find("it")->y();
    EXPECT_NEAR(y1 - c.startY, c.move1 * dt, 1e-4f);
    w.g.run(1);
    EXPECT_NEAR(w.g.find("it")->y() - y1, c.move2 * dt, 1e-4f);
}

// Each start lies less than one frame's fall above the arrival height, so frame 1 crosses it. With
// the fixed pace, 15.1 drops 10/60 to 14.933 and then 6/60 more to 14.833, which makes -16 in all.
// In the rows with one move, 15.05 drops 0.1 to 14.95, and frame 2 shows the speed that arrival
// has set, such as 0 for boss1 or -4 for jingyingbing3.
INSTANTIATE_TEST_SUITE_P(
    All, AroundArrival,
    ::testing::Values(
        // a fixed entry pace of 10 above 15, then the scene speed, both in the crossing frame
        CrossCase{"jingyingbing32", R"({"jingyingbing32": {"monsterSpeed": 6}})", 15.1f, -16, -6},
        CrossCase{"jingyingbing5", R"({"jingyingbing5": {"monsterSpeed": 6}})", 15.1f, -16, -6},
        CrossCase{"jingyingbing3boss",
                  R"({"jingyingbing3boss": {"monsterSpeed": 6, "hp": 5, "target": "@bank"}})",
                  15.1f, -16, -6},
        // keeps its descent speed for the crossing frame, then stops descending
        CrossCase{"jingyingbing4boos",
                  R"({"jingyingbing4boos": {"monsterSpeed": 6, "hp": 5, "target": "@bank"}})",
                  15.1f, -16, 0},
        // one move per frame; arrival sets the speed of the next frame
        CrossCase{"jingyingbing1boss", R"({"jingyingbing1boss": {"monsterSpeed": 6}})", 15.05f, -6,
                  -1},
        CrossCase{"jingyingbing2", R"({"jingyingbing2": {"monsterSpeed": 6, "hp": 5}})", 15.05f, -6,
                  0},
        CrossCase{"Sjingyingbing2", R"({"Sjingyingbing2": {"monsterSpeed": 6, "hp": 5}})", 23.05f,
                  -6, -2},
        CrossCase{"jingyingbing3", R"({"jingyingbing3": {"monsterSpeed": 6}})", 15.05f, -6, -4},
        CrossCase{"boss1", R"({"boss1": {"monsterSpeed": 6, "target": "@bank"}})", 10.05f, -6, 0},
        CrossCase{"boss2Script", R"({"boss2Script": {"monsterSpeed": 6, "hp": 50}})", 15.05f, -6,
                  0},
        CrossCase{"BOSS4", R"({"BOSS4": {"monsterSpeed": 6, "hp": 200, "target": "@bank"}})",
                  11.05f, -6, 0},
        CrossCase{"BOSS5", R"({"BOSS5": {"monsterSpeed": 6, "hp": 80}})", 7.05f, -6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BandCase {
    float startY;
    float move;  // y change in one frame, units per second of frame time (scene speed 6)
};

class Jingyingbing3bossBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Jingyingbing3bossBands, MovesOnlyAboveFifteenAndBetweenMinusFiveAndFifteen) {
    const BandCase c = GetParam();
    BossWorld w;
    w.load(
        R"({"name": "it", "pos": [0, )" + std::to_string(c.startY) +
        R"(], "behaviours": {"jingyingbing3boss": {"monsterSpeed": 6, "hp": 5, "target": "@bank"}}})");
    w.g.run(1);
    EXPECT_NEAR(w.g.find("it")->y() - c.startY, c.move / 60.0f, 1e-5f);
}

// Both bounds are exclusive: starting on 15 or -5 gives no move. From 20 the boss falls by the
// entry pace alone, since 19.83 is still above 15. From -4.95 it takes a full step and ends at
// -5.05, below the band.
INSTANTIATE_TEST_SUITE_P(Cases, Jingyingbing3bossBands,
                         ::testing::Values(BandCase{20, -10}, BandCase{15, 0}, BandCase{14, -6},
                                           BandCase{-4.95f, -6}, BandCase{-5, 0}, BandCase{-6, 0}));

// The way down takes about 4.8 s, 15 units at 10 and then 20 at 6, so ten seconds are ample for it
// to come to rest.
TEST(Arrival, Jingyingbing3bossParksJustBelowMinusFiveAndNeverLeaves) {
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 30],
               "behaviours": {"jingyingbing3boss": {"monsterSpeed": 6, "hp": 5, "target": "@bank"}}})");
    w.g.run(60 * 10);
    Entity* it = w.g.find("it");
    ASSERT_NE(it, nullptr);
    const float parked = it->y();
    EXPECT_LT(parked, -5.0f);
    // The last step starts above -5 and covers 6/60, so it cannot rest lower than -5.1.
    EXPECT_GE(parked, -5.0f - 6.0f / 60.0f);
    w.g.run(60 * 30);
    ASSERT_NE(w.g.find("it"), nullptr);
    EXPECT_EQ(w.g.find("it")->y(), parked);
}

TEST(Arrival, Jingyingbing1bossSwitchesTheStraightTurretsOnlyWhenZuanyunIsSet) {
    for (bool zuanyun : {false, true}) {
        BossWorld w;
        // high above its arrival height: the switch does not depend on it
        w.load(
            R"({"name": "it", "pos": [0, 30], "behaviours": {"jingyingbing1boss": {"zuanyun": )" +
            std::string(zuanyun ? "true" : "false") + "}}}");
        w.g.run(1);
        EXPECT_EQ(w.bb().paotongzhixian.bullettrue, zuanyun);
        // Height 0 is below every arrival height in the tables above, so an arrival that touched
        // this switch would show up here.
        w.g.find("it")->localPosition.y = 0;
        w.g.run(5);
        EXPECT_EQ(w.bb().paotongzhixian.bullettrue, zuanyun);
    }
}

TEST(Arrival, Jingyingbing5SwitchesItsSecondTurretGroupAFifthOfASecondLater) {
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 15], "behaviours": {"jingyingbing5": {}}})");
    w.g.run(1);
    EXPECT_TRUE(w.bb().paotongzhixian5.bullettrue);
    EXPECT_FALSE(w.bb().paotongzhixian6.bullettrue);
    w.g.run(10);  // 11/60 s < 0.2 s after the first instance began
    EXPECT_FALSE(w.bb().paotongzhixian6.bullettrue);
    // 14 frames make 0.233 s, past the 0.2 s delay.
    w.g.run(3);
    EXPECT_TRUE(w.bb().paotongzhixian6.bullettrue);
}

// The entity nobank exists but has no behaviours, while it2 leaves its target out, so the two
// reports differ. Both bosses start at 5, below their arrival heights of 11 and 10, and have 30
// frames in which a message could repeat.
TEST(Arrival, BackgroundTargetWithoutBankScriptIsReportedOnceNamingTheField) {
    BossWorld w;
    w.load(R"({"name": "nobank", "pos": [0, 40]},
              {"name": "it", "pos": [0, 5], "behaviours": {"BOSS4": {"hp": 200, "target": "@nobank"}}},
              {"name": "it2", "pos": [0, 5], "behaviours": {"boss1": {}}})");
    w.g.run(30);
    EXPECT_EQ(w.count(GameEvent::Type::Log,
                      "test.json: it: BOSS4.target has no bankScript with an int monsterSpeed"),
              1);
    EXPECT_EQ(w.count(GameEvent::Type::Log, "test.json: it2: boss1.target is not set"), 1);
    // BOSS4 stops the scroll and boss1 sets the switch checked below, so each gets through its
    // arrival without a usable target.
    EXPECT_EQ(w.bb().zhangai.monsterSpeed, 0) << "the rest of the arrival still happens";
    EXPECT_TRUE(w.bb().boss1paotong.bullettrue);
}

}  // namespace
}  // namespace tv::test
