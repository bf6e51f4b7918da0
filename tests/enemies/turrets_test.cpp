// The turrets: each switched class's rhythm, height limit and switch, the turning turret, and
// the two emplacements.
#include "enemies/turrets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "enemy_test_support.h"
#include "game/blackboard.h"

namespace tv::test {
namespace {

// Each test loads turrets whose bullet is the "@shot" template, runs a number of frames and reads
// the rhythm back from the frames in which shots appeared. Most classes fire only while their own
// bullettrue switch on the blackboard is on and they are low enough, so a test sets the switch
// first and then loads the scene. Frames count from 1, and measured gaps may differ from the
// pattern by one frame, since a shot can only leave on a frame. The last tests cover turning, and
// the two emplacements, which move and need no switch.
constexpr float kDt = 1.0f / 60.0f;

// A scene holding one turret at x = 0. The extra text is put inside the braces after a comma, so
// it must be bare fields: "hp": 7 gives {"bullet": "@shot", "hp": 7}.
std::string turret(std::string_view cls, float y, std::string_view extra = "") {
    std::string fields = R"({"bullet": "@shot")";
    if (!extra.empty()) fields += std::string(", ") + std::string(extra);
    fields += "}";
    return enemyScene(enemyAt(cls, fields, 0, y));
}

struct RhythmCase {
    const char* cls;
    // A pointer to the blackboard member, so that one test body can reach the switch of whichever
    // class the row names.
    BbSwitch Blackboard::*sw;
    float limit;              // fires while y <= limit
    std::vector<float> gaps;  // seconds between shots, from the first
};

class TurretRhythm : public ::testing::TestWithParam<RhythmCase> {};

TEST_P(TurretRhythm, FiresItsPatternWhileSwitchedOn) {
    const RhythmCase& c = GetParam();
    TestGame g(gameRegistry());
    (blackboard(*g).*c.sw).bullettrue = true;
    g.load(turret(c.cls, 0));
    // The longest pattern listed, that of boss1paotong, adds up to 7.4 s and so fits into these 8.
    g.run(60 * 8);
    const auto frames = spawnFrames(g, "shot");
    // An assertion that stops the test, as front() on an empty list is undefined.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 1u);
    expectGaps(gapsOf(frames, kDt), c.gaps, kDt);
}

TEST_P(TurretRhythm, SilentWhileSwitchedOff) {
    TestGame g(gameRegistry());
    g.load(turret(GetParam().cls, 0));
    // Two seconds are plenty, since a turret that is switched on fires in its very first frame.
    g.run(120);
    EXPECT_EQ(spawnCount(g, "shot"), 0);
}

TEST_P(TurretRhythm, FiresAtItsHeightLimitButNotAbove) {
    const RhythmCase& c = GetParam();
    // The second height is the very next float above the limit, which tells y <= limit from any
    // looser test. Each height gets a new game, so no shot is carried over.
    for (float y : {c.limit, std::nextafter(c.limit, 100.0f)}) {
        TestGame g(gameRegistry());
        (blackboard(*g).*c.sw).bullettrue = true;
        g.load(turret(c.cls, y));
        g.run(120);
        EXPECT_EQ(spawnCount(g, "shot") > 0, y == c.limit) << "y " << y;
    }
}

std::vector<float> every(float s, int n) { return std::vector<float>(n, s); }

// The gaps lie between shots, so three short ones before a long one mean a burst of four. After
// its first five shots paotongzhixian4 changes its short gap from 0.2 to 0.05 s, and its pause of
// 0.15 s stays the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurretRhythm,
    ::testing::Values(
        RhythmCase{"boss1paotong",
                   &Blackboard::boss1paotong,
                   17.7f,
                   {0.2f, 0.2f, 0.2f, 3, 0.2f, 0.2f, 0.2f, 3, 0.2f}},
        RhythmCase{"boss1paotonggenzong", &Blackboard::boss1paotonggenzong, 17.7f, every(1.5f, 4)},
        RhythmCase{"bossfpaotong", &Blackboard::bossfpaotong, 25, every(0.2f, 20)},
        RhythmCase{"bossfpaotonggenzong", &Blackboard::bossfpaotonggenzong, 20, every(1.5f, 4)},
        RhythmCase{"bossfpaotonggenzong2", &Blackboard::bossfpaotonggenzong2, 20, every(1.5f, 4)},
        RhythmCase{"j2bpaotong",
                   &Blackboard::j2bpaotong,
                   17.7f,
                   {0.2f, 0.2f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f, 0.2f, 1, 0.2f}},
        RhythmCase{
            "j2paotong", &Blackboard::j2paotong, 17.7f, {0.2f, 0.2f, 1, 0.2f, 0.2f, 1, 0.2f}},
        RhythmCase{"j3bpaotong", &Blackboard::j3bpaotong, 17.7f, every(0.2f, 20)},
        RhythmCase{"paotong2b", &Blackboard::paotong2b, 17.7f, every(1, 6)},
        RhythmCase{"paotongzhixian", &Blackboard::paotongzhixian, 17.7f, every(1, 6)},
        RhythmCase{"paotongzhixian3",
                   &Blackboard::paotongzhixian3,
                   17.7f,
                   {0.2f, 0.2f, 0.2f, 0.2f, 2, 0.2f, 0.2f, 0.2f, 0.2f, 2, 0.2f}},
        RhythmCase{"paotongzhixian4",
                   &Blackboard::paotongzhixian4,
                   17.7f,
                   {0.2f, 0.2f, 0.2f, 0.2f, 0.15f, 0.05f, 0.05f, 0.05f, 0.05f, 0.15f, 0.05f, 0.05f,
                    0.05f, 0.05f, 0.15f}},
        RhythmCase{"paotongzhixian5",
                   &Blackboard::paotongzhixian5,
                   17.7f,
                   {0.5f, 0.5f, 0.5f, 0.5f, 2, 0.5f, 0.5f}},
        RhythmCase{"paotongzhixian6",
                   &Blackboard::paotongzhixian6,
                   17.7f,
                   {0.5f, 0.5f, 0.5f, 0.5f, 2, 0.5f, 0.5f}},
        RhythmCase{"ptS", &Blackboard::ptS, 17.7f, every(0.4f, 10)},
        RhythmCase{"ptshitou", &Blackboard::ptshitou, 17.7f, every(0.5f, 10)}),
    [](const auto& info) { return std::string(info.param.cls); });

TEST(Turrets, SwitchOffMidBurstKeepsTheCount) {
    TestGame g(gameRegistry());
    blackboard(*g).boss1paotong.bullettrue = true;
    g.load(turret("boss1paotong", 0));
    g.run(15);  // shots in frames 1 and 13
    ASSERT_EQ(spawnCount(g, "shot"), 2);
    blackboard(*g).boss1paotong.bullettrue = false;
    // These 300 frames bring the total to 315, so the next frame to run is 316.
    g.run(300);
    EXPECT_EQ(spawnCount(g, "shot"), 2);
    // The shots already fired in this burst; neither the pause nor the switch resets it.
    EXPECT_EQ(g.find("e")->get<boss1paotong>()->num, 2);
    blackboard(*g).boss1paotong.bullettrue = true;
    g.run(60 * 4);
    auto frames = spawnFrames(g, "shot");
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[2], 316u) << "fires at once when switched back on";
    // The first two shots are dropped so that the five seconds spent switched off do not count as
    // a gap.
    frames.erase(frames.begin(), frames.begin() + 2);
    // the burst resumes at its third shot: one more 0.2 s gap, then the long pause
    expectGaps(gapsOf(frames, kDt), {0.2f, 3, 0.2f}, kDt);
}

TEST(Turrets, TwoOfAClassShareTheSwitchButNotTheirTimers) {
    TestGame g(gameRegistry());
    blackboard(*g).ptS.bullettrue = true;
    g.load(enemyScene(enemyAt("ptS", R"({"bullet": "@shot"})", 0, 0, 0, "a") + "," +
                      enemyAt("ptS", R"({"bullet": "@shot", "fireRate": 1})", 5, 0, 0, "b")));
    g.run(60 * 3);
    int fromA = 0, fromB = 0;
    // A shot keeps the x of the turret that fired it, 0 or 5, which is the only thing that tells
    // them apart.
    for (const Entity* s : g.all("shot")) (s->x() == 0 ? fromA : fromB)++;
    EXPECT_EQ(fromA, 8);  // frame 1, then every 0.4 s
    // Shots about frames 1, 61 and 121; the next would be due near 181, after the run of 180.
    EXPECT_EQ(fromB, 3);
}

struct OncePerFrameCase {
    // Kept as text because it is pasted into the scene's JSON.
    const char* fireRate;
    float dt;
};

class OneShotPerFrame : public ::testing::TestWithParam<OncePerFrameCase> {};

TEST_P(OneShotPerFrame, NeverMoreThanOneShotAFrame) {
    TestGame g(gameRegistry());
    blackboard(*g).bossfpaotong.bullettrue = true;
    g.load(turret("bossfpaotong", 0, std::string(R"("fireRate": )") + GetParam().fireRate));
    g.run(30, GetParam().dt);
    // The interval is shorter than a frame in both rows, so a shot is due every frame, and time
    // left over is not paid back with extra ones. At 0.05 s, 30 frames of 1/15 s would otherwise
    // give 40 shots.
    EXPECT_EQ(spawnCount(g, "shot"), 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneShotPerFrame,
                         ::testing::Values(OncePerFrameCase{"0.05", 1.0f / 15.0f},
                                           OncePerFrameCase{"0.001", kDt}));

// j3bpaotong's turning rate by height (degrees per second).
struct TurnCase {
    float y;
    float rate;
};

class TurningTurret : public ::testing::TestWithParam<TurnCase> {};

// The switch stays off here, so turning does not depend on firing.
TEST_P(TurningTurret, TurnsFasterTheLowerItIs) {
    TestGame g(gameRegistry());
    g.load(turret("j3bpaotong", GetParam().y));
    // A single long step: at 30 degrees per second it turns the turret by 3 degrees.
    g.run(1, 0.1f);
    EXPECT_NEAR(g.find("e")->rotation().zDegrees(), GetParam().rate * 0.1f, 1e-3f);
}

// The rate goes in bands with rests between them: 30 at heights 17 and 12, none at 9 and 8.5, 50
// at 8 and 4.5, none at 4 and 3.5, then 70 from 3 down.
INSTANTIATE_TEST_SUITE_P(Cases, TurningTurret,
                         ::testing::Values(TurnCase{17.5f, 0}, TurnCase{17, 30}, TurnCase{12, 30},
                                           TurnCase{9.0f, 0}, TurnCase{8.5f, 0}, TurnCase{8, 50},
                                           TurnCase{4.5f, 50}, TurnCase{4, 0}, TurnCase{3.5f, 0},
                                           TurnCase{3, 70}, TurnCase{-15, 70}));

TEST(Turrets, TurningTurretShotsLeaveInTheDirectionItFaces) {
    TestGame g(gameRegistry());
    blackboard(*g).j3bpaotong.bullettrue = true;
    g.load(turret("j3bpaotong", 12));
    g.run(60);
    const auto shots = g.all("shot");
    // One shot every 0.2 s from frame 1 makes five within the second; the sixth would come just
    // after it.
    ASSERT_EQ(shots.size(), 5u);
    for (std::size_t k = 1; k < shots.size(); ++k) {
        // Neighbours in the list are taken as consecutive shots. They should differ by 6 degrees,
        // and a gap one frame off adds or takes away half a degree.
        const float turned = shots[k]->rotation().zDegrees() - shots[k - 1]->rotation().zDegrees();
        EXPECT_NEAR(turned, 30 * 0.2f, 0.5f + 1e-3f);  // 0.2 s at 30 deg/s, within a frame
    }
    EXPECT_NEAR(shots[0]->rotation().zDegrees(), 0, 1e-4f) << "fires before it turns";
}

TEST(Paotongzhixian, KeepsItsLastShotAndHitPointsAtZero) {
    TestGame g(gameRegistry());
    blackboard(*g).paotongzhixian.bullettrue = true;
    // The hit points start at 7 so that the 0 found later must come from the turret itself.
    g.load(turret("paotongzhixian", 0, R"("hp": 7)"));
    // At one shot a second this covers frames 1 and about 61, so exactly two shots exist and
    // tempBullet has to have moved on to the second.
    g.run(70);
    auto* t = g.find("e")->get<paotongzhixian>();
    EXPECT_EQ(t->hp, 0);
    const auto shots = g.all("shot");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(t->tempBullet, shots[1]->ref());
}

TEST(Paolp, FiresEveryTwoSecondsWithoutAnySwitch) {
    TestGame g(gameRegistry());
    // Standing still matters here: if they sank, the higher one would soon drop to 17.7 and start
    // firing too.
    blackboard(*g).paolp.monsterSpeed = 0;
    g.load(enemyScene(enemyAt("paolp", R"({"bullet": "@shot"})", 0, 17.7f) + "," +
                      enemyAt("paolp", R"({"bullet": "@shot"})", 0, 17.8f, 0, "high")));
    g.run(60 * 7);
    const auto frames = spawnFrames(g, "shot");
    EXPECT_EQ(frames.front(), 1u);
    expectGaps(gapsOf(frames, kDt), {2, 2, 2}, kDt);
    // The shots stay where they appear, so their height still shows which emplacement fired them.
    for (const Entity* s : g.all("shot")) EXPECT_FLOAT_EQ(s->y(), 17.7f) << "none from above 17.7";
}

TEST(Paolp, RidesTheSharedSpeed) {
    TestGame g(gameRegistry());
    blackboard(*g).paolp.monsterSpeed = 3;
    g.load(enemyScene(enemyAt("paolp", R"({"bullet": "@shot", "baozha": "@boom"})", 0, 10)));
    g.run(60);
    EXPECT_NEAR(g.find("e")->y(), 7, 1e-4f);
    // Changed while it is under way, the shared speed takes effect at once: 10 - 3 = 7 after the
    // first second, then 7 - 10 = -3 after the next.
    blackboard(*g).paolp.monsterSpeed = 10;
    g.run(60);
    EXPECT_NEAR(g.find("e")->y(), -3, 1e-4f);
    // From -3 at 10 units per second it reaches -20 after 1.7 s, within these two.
    g.run(60 * 2);
    EXPECT_EQ(g.find("e"), nullptr) << "gone at y <= -20";
    EXPECT_EQ(spawnCount(g, "boom"), 0);
}

TEST(Paolp35, CrossingItsScreenHeightTakesBothSpeeds) {
    TestGame g(gameRegistry());
    g.load(
        enemyScene(enemyAt("paolp35", R"({"baozha": "@boom", "screen": 10, "dis": 0})", 0, 10.1f)));
    g.run(1);
    // The step of 10/60 takes it from 10.1 to 9.93, below its screen height of 10, and the faster
    // step of 35/60 follows in the same frame, ending near 9.35.
    EXPECT_NEAR(g.find("e")->y(), 10.1f - 10 * kDt - 35 * kDt, 1e-4f);
    blackboard(*g).paolp35.outSpeed = 35;  // no effect below the screen height
    g.run(10);
    EXPECT_NEAR(g.find("e")->y(), 10.1f - 10 * kDt - 11 * 35 * kDt, 1e-3f);
    // About 3.52 is left above dis, a little over six steps of 0.583, so ten frames are enough.
    g.run(10);
    EXPECT_EQ(g.find("e"), nullptr) << "gone at y <= dis";
    EXPECT_EQ(spawnCount(g, "boom"), 0) << "without exploding";
}

}  // namespace
}  // namespace tv::test
