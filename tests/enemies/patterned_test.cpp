// The patterned enemies: weaving waves, curving and swerving divers, the circler and the two
// sweeping gunners' aim points.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/Monster21Script.h"
#include "enemies/moster14Script.h"
#include "enemies/mosterBulltepreS.h"
#include "enemies/mosterTest1.h"
#include "enemies/zabing4.h"
#include "enemy_test_support.h"
#include "game/blackboard.h"

namespace tv::test {
namespace {

// The end is tested after the push, so both ends are included and equal ends give one element. The
// direction is chosen from the two arguments: range(14, 10) gives 14, 13, 12, 11, 10.
std::vector<int> range(int from, int to) {  // inclusive, either direction
    std::vector<int> v;
    for (int i = from;; i += from <= to ? 1 : -1) {
        v.push_back(i);
        if (i == to) break;
    }
    return v;
}

// Joins the pieces in order and keeps repeats, so a value held for an extra frame can be written
// as a part of its own, such as {-15}.
std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Records monsterLr after each frame, so entry 0 is the value after the first frame and not the
// starting value. W must be the behaviour that "e" carries, and "e" must stay alive for the whole
// run because the lookup result is used without a check.
template <class W>
std::vector<int> weave(TestGame& g, int frames, float dt) {
    std::vector<int> lr;
    for (int i = 0; i < frames; ++i) {
        g.run(1, dt);
        lr.push_back(g.find("e")->get<W>()->monsterLr);
    }
    return lr;
}

// With a frame a little longer than the tick interval every frame ticks once, so the wave can
// be read off frame by frame. At the bottom the phase turns one frame late (it is checked
// before the tick), so the lowest value is held for a frame.
TEST(Weavers, Monster21RunsAnEvenTriangleWave) {
    // Zero speed holds the enemy at y = 10, low enough to weave for the whole run. The expected
    // list covers 15 + 30 + 1 + 30 + 5 = 81 frames: up to 15, down to -15, the held frame, up
    // again and the start of the next descent.
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("Monster21Script", R"({"monsterSpeed": 0})", 0, 10)));
    const auto expected =
        concat({range(1, 15), range(14, -15), {-15}, range(-14, 15), range(14, 10)});
    EXPECT_EQ(weave<Monster21Script>(g, static_cast<int>(expected.size()), 0.04f), expected);
}

// The sideways speeds 1 to 15 add up to 120, so the enemy drifts 120 * 0.04 = 4.8 toward -x while
// it falls 15 * 5 * 0.04 = 3. A tick counts in the frame that makes it: moving before the tick
// would sum 0 to 14 and give only 4.2.
TEST(Weavers, Monster21MovesSidewaysByItsSpeed) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("Monster21Script", R"({"monsterSpeed": 5})", 0, 10)));
    g.run(15, 0.04f);  // speeds 1..15 toward -x
    EXPECT_NEAR(g.find("e")->x(), -120 * 0.04f, 1e-4f);
    EXPECT_NEAR(g.find("e")->y(), 10 - 15 * 5 * 0.04f, 1e-4f);
}

// The swing is uneven: it climbs by 1 a tick to 20 but drops by 5 a tick to -20. The longest
// stretch, from -19 back to 20, takes 40 frames against 8 for the snap back.
TEST(Weavers, MosterBulltepreSSwingsSlowlyAndSnapsBack) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("mosterBulltepreS", R"({"monsterSpeed": 0})", 0, 10)));
    const auto expected =
        concat({range(1, 20), {15, 10, 5, 0, -5, -10, -15, -20}, {-20}, range(-19, 20), {15}});
    EXPECT_EQ(weave<mosterBulltepreS>(g, static_cast<int>(expected.size()), 0.035f), expected);
}

// With no downward speed the enemy never comes low enough, so monsterLr must stay 0 through 20
// frames that would each tick further down.
TEST(Weavers, NoWeavingAboveTheFireHeight) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("Monster21Script", R"({"monsterSpeed": 0})", 0, 17.8f)));
    EXPECT_EQ(weave<Monster21Script>(g, 20, 0.04f), std::vector<int>(20, 0));
}

// The shield destroys the enemy as a touch of the fighter would, but the fighter's hit points must
// stay at 0.
TEST(Weavers, MosterBulltepreSBreaksOnAShield) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("mosterBulltepreS", "{}", 0, 0)));
    drop(g, "shield", {0, 0, 0});
    g.run(1);
    EXPECT_EQ(g.find("e"), nullptr);
    EXPECT_EQ(blackboard(*g).config.hp, 0);
}

struct BoundCase {
    const char* cls;
    float x, y;
    bool removed;
};

class WeaverBounds : public ::testing::TestWithParam<BoundCase> {};

// Zero speed makes the starting position decide the outcome within a single frame, apart from the
// small sideways step of a first weaving tick.
TEST_P(WeaverBounds, RemovedOutsideItsBounds) {
    const BoundCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(c.cls, R"({"monsterSpeed": 0})", c.x, c.y)));
    g.run(1);
    EXPECT_EQ(g.find("e") == nullptr, c.removed);
}

// The limits themselves count as outside: 29.9 stays and 30 goes. Monster21Script is still there
// at y = 40, so the upper limit of mosterBulltepreS does not apply to it. There is no name
// function because classes repeat, and test names built from them would clash.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeaverBounds,
    ::testing::Values(
        BoundCase{"mosterBulltepreS", 0, 29.9f, false}, BoundCase{"mosterBulltepreS", 0, 30, true},
        BoundCase{"mosterBulltepreS", 30.1f, 0, true},  // its first tick moves it 1/60 toward -x
        BoundCase{"mosterBulltepreS", -30, 0, true}, BoundCase{"mosterBulltepreS", 0, -20, true},
        BoundCase{"Monster21Script", 0, 40, false}, BoundCase{"Monster21Script", 0, -20, true},
        BoundCase{"sifangguai", 0, -29.9f, false}, BoundCase{"sifangguai", 0, -30, true}));

// zabing1L curves out toward -x, zabing1R toward +x; from y = 1 down the heading is fixed.
struct DiverCase {
    const char* cls;
    float side;  // -1 or +1
};

class CurvingDivers : public ::testing::TestWithParam<DiverCase> {};

// Follows one dive frame by frame in three zones: no turning above 15, free turning down to 1,
// then a fixed heading until the enemy is removed. The 600 frames are a cap, so an enemy that
// never leaves fails the test instead of hanging it.
TEST_P(CurvingDivers, TurnBetween15And1ThenFlyStraightOut) {
    const DiverCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(c.cls, R"({"monsterSpeed": 30})", 0, 20)));
    Entity* e = g.find("e");
    // -1 means not recorded yet. This works as long as headings are not negative; a negative one
    // would be recorded afresh on each frame.
    float headingAtOne = -1;
    float lastX = 0;
    Vec3 prev = e->position();
    int straightFrames = 0;
    for (int f = 0; f < 600 && (e = g.find("e")); ++f) {
        const float before = e->rotation().zDegrees();
        g.run(1);
        // The enemy may be removed during this very frame, so it is looked up again before
        // anything is read from it.
        if (!(e = g.find("e"))) break;
        const float now = e->rotation().zDegrees();
        if (e->y() > 15.0f) {
            EXPECT_FLOAT_EQ(now, before) << "no turn above 15, y " << e->y();
        }
        if (e->y() <= 1.0f) {
            // Takes the heading from before the frame that reached 1, so the crossing frame itself
            // is also held to the fixed heading.
            if (headingAtOne < 0) headingAtOne = before;
            EXPECT_NEAR(now, headingAtOne, 1e-2f) << "heading fixed below 1";
            // flying outward, toward its own side
            const Vec3 step = e->position() - prev;
            // The two sides agree only if the step points to the enemy's own side or has no
            // sideways part.
            EXPECT_NEAR(step.x * c.side, std::fabs(step.x), 1e-6f);
            ++straightFrames;
        }
        prev = e->position();
        // The last position seen alive, because nothing can be read once the enemy has left.
        lastX = e->x();
    }
    EXPECT_EQ(e, nullptr) << "it must leave";
    // Guards against a pass in which the checks below 1 hardly ran.
    EXPECT_GT(straightFrames, 5);
    EXPECT_GT(lastX * c.side, 25.0f) << "it left through its own side";
}

INSTANTIATE_TEST_SUITE_P(Cases, CurvingDivers,
                         ::testing::Values(DiverCase{"zabing1L", -1}, DiverCase{"zabing1R", 1}),
                         [](const auto& info) { return std::string(info.param.cls); });

struct SwerveCase {
    const char* label;
    int speed;
    float i;
    std::vector<int> speeds;  // monsterSpeed after each tick
};

class Zabing4Swerve : public ::testing::TestWithParam<SwerveCase> {};

// The amount taken off grows by 1 each tick, and the fraction is dropped from the speed each time
// and not carried over. With i = -0.5 the first tick takes 0.5, so 9.5 becomes 9, and the next
// takes 1.5, so 7.5 becomes 7. Below zero, 0 - 4.5 becomes -4, where rounding down would give -5.
TEST_P(Zabing4Swerve, SpeedIsTruncatedTowardZeroOnEachTick) {
    const SwerveCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(
        "zabing4",
        R"({"monsterSpeed": )" + std::to_string(c.speed) + R"(, "i": )" + std::to_string(c.i) + "}",
        0, 10)));
    std::vector<int> seen;
    for (std::size_t k = 0; k < c.speeds.size(); ++k) {
        g.run(1, 0.5f);  // longer than the 0.4 s tick: one tick a frame
        seen.push_back(g.find("e")->get<zabing4>()->monsterSpeed);
    }
    EXPECT_EQ(seen, c.speeds);
    EXPECT_TRUE(g.find("e")->get<zabing4>()->screen);
}

INSTANTIATE_TEST_SUITE_P(Cases, Zabing4Swerve,
                         ::testing::Values(SwerveCase{"Whole", 10, 0, {9, 7, 4, 0, -5, -11}},
                                           SwerveCase{
                                               "Fractional", 10, -0.5f, {9, 7, 4, 0, -4, -9}}),
                         [](const auto& info) { return std::string(info.param.label); });

// Half a second at speed 10 brings it from 22 to about 17, still above 15. Later ticks turn the
// speed negative, so it climbs; the last height seen alive tells which edge removed it.
TEST(Zabing4, ClimbsOutThroughTheTop) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("zabing4", R"({"monsterSpeed": 10})", 0, 22)));
    g.run(30);  // above 15: no swerve yet
    ASSERT_NE(g.find("e"), nullptr);
    EXPECT_FALSE(g.find("e")->get<zabing4>()->screen);
    float lastY = 0;
    for (int f = 0; f < 60 * 20 && g.find("e"); ++f) {
        lastY = g.find("e")->y();
        g.run(1);
    }
    EXPECT_EQ(g.find("e"), nullptr);
    EXPECT_GT(lastY, 26.0f) << "it left at the top, not the bottom";
}

// The radius is about 6.37, so the whole circle stays under 17 and no straight flight mixes in.
// Half a turn takes 2 s, or 120 frames, and ends one diameter away at x = 12.73; another 120
// frames close the circle. The tolerances allow for the path being made of short straight steps.
TEST(Sifangguai, FliesRoundACircleBelow17) {
    // 10 u/s turning 90 deg/s: radius 10 / (pi/2); it starts heading down and turns toward +x
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("sifangguai", R"({"monsterSpeed": 10, "rotate": 90})", 0, 0)));
    const float r = 10.0f / (90.0f * 3.14159265f / 180.0f);
    g.run(120);  // half a turn
    EXPECT_NEAR(g.find("e")->x(), 2 * r, 0.1f);
    EXPECT_NEAR(g.find("e")->y(), 0, 0.2f);
    g.run(120);
    EXPECT_NEAR(g.find("e")->x(), 0, 0.2f);
    EXPECT_NEAR(g.find("e")->y(), 0, 0.2f);
}

// One step is 6 / 60 = 0.1. The first takes it from 17.05 to 16.95, which already counts as below
// 17, so the circling step follows in the same frame: 0.2 down and 90 / 60 = 1.5 degrees. The
// tight height tolerance also requires the second step to go straight down, before the turn has
// any effect.
TEST(Sifangguai, TheFrameThatCrosses17TakesBothSteps) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("sifangguai", R"({"monsterSpeed": 6, "rotate": 90})", 0, 17.05f)));
    g.run(1);
    EXPECT_NEAR(g.find("e")->y(), 17.05f - 0.2f, 1e-5f);
    EXPECT_NEAR(g.find("e")->rotation().zDegrees(), 1.5f, 1e-3f);
}

// moster14Script's aim point: the clamps turn it onto the next edge before the shot steps it.
struct AimCase {
    const char* label;
    float mbx, mby;
    // The edge being followed: 0 bottom, 1 right, 2 top, 3 left.
    int bulletpre;
    float afterX, afterY;
    int afterPre;
};

class Moster14Aim : public ::testing::TestWithParam<AimCase> {};

// The aim point is kept on the blackboard and not in the enemy, so it is set there before the
// scene loads and must still hold when the first frame fires its one shot.
TEST_P(Moster14Aim, ClampsThenStepsAlongTheEdge) {
    const AimCase& c = GetParam();
    TestGame g(gameRegistry());
    blackboard(*g).moster14Script = {c.mbx, c.mby};
    g.load(enemyScene(enemyAt("moster14Script",
                              R"({"monsterSpeed": 0, "bullet": "@shot", "bulletpre": )" +
                                  std::to_string(c.bulletpre) + "}",
                              0, 10)));
    g.run(1);
    EXPECT_EQ(spawnCount(g, "shot"), 1);
    EXPECT_FLOAT_EQ(blackboard(*g).moster14Script.mbx, c.afterX);
    EXPECT_FLOAT_EQ(blackboard(*g).moster14Script.mby, c.afterY);
    EXPECT_EQ(g.find("e")->get<moster14Script>()->bulletpre, c.afterPre);
}

// At the right corner, x = 23.7 is clamped to 23.6, the edge becomes 1, and the same shot then
// moves y from -17.7 up by 5 to -12.7. The top steps x by -3, the left steps y by -4, and the
// bottom steps x by the excursion, here 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Moster14Aim,
    ::testing::Values(AimCase{"BottomStepsByExcursion", -22, -16, 0, -21, -16, 0},
                      AimCase{"RightCorner", 23.7f, -17.7f, 0, 23.6f, -12.7f, 1},
                      AimCase{"TopCorner", 23.6f, 18.0f, 1, 20.6f, 17.7f, 2},
                      AimCase{"LeftCorner", -24.0f, 17.7f, 2, -23.6f, 13.7f, 3},
                      AimCase{"BottomCorner", -23.6f, -18.0f, 3, -22.6f, -17.7f, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Logs each change of edge over 1200 frames, starting from the bottom. Nine entries cover two full
// laps and the return to the bottom. The pointer to the behaviour is kept across frames, which
// relies on the enemy staying alive throughout.
TEST(Moster14Script, AimPointRunsRoundTheBorderCounterClockwise) {
    TestGame g(gameRegistry());
    g.load(
        enemyScene(enemyAt("moster14Script", R"({"monsterSpeed": 0, "bullet": "@shot"})", 0, 10)));
    auto* m = g.find("e")->get<moster14Script>();
    std::vector<int> edges{0};
    int lastExcursion = m->excursion;
    bool sawFirstLapRow = false;
    for (int f = 0; f < 1200; ++f) {
        const int pre = m->bulletpre;
        g.run(1);
        if (m->bulletpre == 0 && edges.size() == 1 && blackboard(*g).moster14Script.mby == -16.0f)
            sawFirstLapRow = true;
        if (m->bulletpre != pre) edges.push_back(m->bulletpre);
        if (m->bulletpre == 3) {
            // The excursion wraps from 15 to 1, so it must never be seen at 0 or 16.
            EXPECT_EQ(m->excursion, lastExcursion == 15 ? 1 : lastExcursion + 1)
                << "grows every frame on the left";
        }
        EXPECT_GE(m->excursion, 1);
        EXPECT_LE(m->excursion, 15);
        lastExcursion = m->excursion;
    }
    EXPECT_TRUE(sawFirstLapRow) << "the first lap runs along y = -16";
    ASSERT_GE(edges.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(edges[k], static_cast<int>(k % 4)) << k;
    EXPECT_EQ(m->monsterSpeed, 0);
}

// The turning points are passed, not clamped: 24 is not yet past 25, so the sweep reaches 32
// before it turns, and -25 is not below -25, so it goes on to -28. That makes 4 + 20 + 2 = 26
// positions, one for each frame and each shot. All are whole numbers, so the lists can be compared
// exactly.
TEST(MosterTest1, SweepsTheBottomEdgeBackAndForth) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("mosterTest1", R"({"monsterSpeed": 0, "bullet": "@shot"})", 0, 10)));
    std::vector<float> xs;
    for (int f = 0; f < 26; ++f) {
        g.run(1);  // its 0.01 s repeat fires every frame
        xs.push_back(blackboard(*g).mosterTest1.mbx);
        EXPECT_FLOAT_EQ(blackboard(*g).mosterTest1.mby, -17.0f);
    }
    // +8 until past 25, then -3 until below -25, then +8 again
    std::vector<float> expected{8, 16, 24, 32};
    for (float x = 29; x >= -28; x -= 3) expected.push_back(x);
    expected.push_back(-20);
    expected.push_back(-12);
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(spawnCount(g, "shot"), 26);
}

}  // namespace
}  // namespace tv::test
