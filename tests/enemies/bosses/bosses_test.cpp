// Stage bosses and their companions: low hit points, the hub phases, the bouncing projectile,
// the drifting boss, the final boss and its companion's cycle, and the two gunner bosses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "boss_world.h"
#include "enemies/bosses/boss1Script.h"
#include "enemies/bosses/boss2Script.h"
#include "enemies/bosses/boss3zidan.h"
#include "enemies/bosses/boss51.h"
#include "enemies/bosses/bossfinal.h"

namespace tv::test {
namespace {

// Sets up bosses at chosen heights and hit points, runs them for a known number of frames and
// checks colour, turrets, movement, phase, spawned objects or their own fields. Hits come from
// BossWorld::strike, which moves a parked shot or the fighter onto the boss for one frame and then
// back. Much of the state sits on the blackboard and not in the boss: the turret switches, the
// hub's phase and the hit points of boss1Script, which tests write there before running the frames
// that read them. Seconds turn into frames at 60 each.
struct Boss1Case {
    int hp;
    const char* hit;  // "b1", "b2" or "" for none
    bool turnsOn;
};

class Boss1AtSixty : public ::testing::TestWithParam<Boss1Case> {};

TEST_P(Boss1AtSixty, TurnsRedAndStartsTrackingTurretsOnlyAtExactly60) {
    const Boss1Case c = GetParam();
    BossWorld w;
    w.load(
        R"({"name": "it", "pos": [0, 5], "collider": {"circle": 1}, "color": [0.8, 0.6, 0.4, 0.5],
               "behaviours": {"boss1": {"reast": false, "hp": )" +
        std::to_string(c.hp) + R"(, "target": "@bank"}}})");
    w.g.run(1);
    // An empty string means no hit. A strike takes two frames of its own, one in contact and one
    // after the shot is parked again.
    if (*c.hit) w.strike(c.hit, *w.g.find("it"));
    w.g.run(10);
    const Color col = w.g.find("it")->material.color;
    EXPECT_EQ(w.bb().boss1paotonggenzong.bullettrue, c.turnsOn);
    // Red here means green and blue both at zero; the red and alpha parts must keep the values
    // from the scene.
    EXPECT_EQ(col.g == 0 && col.b == 0, c.turnsOn);
    EXPECT_EQ(col.r, 0.8f);
    EXPECT_EQ(col.a, 0.5f);
}

// An ordinary shot takes 1 point and a strong one 5, so 61 and 65 land exactly on 60. A strong
// shot takes 62 to 57 and the change does not come, just as it does not for a boss that starts at
// 59: the condition is equality, not a threshold.
INSTANTIATE_TEST_SUITE_P(Cases, Boss1AtSixty,
                         ::testing::Values(Boss1Case{60, "", true}, Boss1Case{61, "b1", true},
                                           Boss1Case{65, "b2", true}, Boss1Case{59, "", false},
                                           // a strong hit from 61-64 jumps over 60
                                           Boss1Case{61, "b2", false}, Boss1Case{62, "b2", false},
                                           Boss1Case{64, "b2", false}));

struct LowCase {
    const char* name;
    const char* cls;
    int hp;
    bool low;
    BbSwitch Blackboard::*turrets;  // switched on when low, or nullptr
};

void PrintTo(const LowCase& c, std::ostream* os) { *os << c.name; }

class LowHitPoints : public ::testing::TestWithParam<LowCase> {};

// At height 30 these bosses are still above the heights where they arrive, so the low state has to
// take effect in the first frame without waiting for arrival.
TEST_P(LowHitPoints, TurnRedKeepingAlphaAndStartTheirLowTurretsAtTheThreshold) {
    const LowCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 30], "color": [0.8, 0.6, 0.4, 0.5],
               "behaviours": {")" +
           std::string(c.cls) + R"(": {"hp": )" + std::to_string(c.hp) +
           (std::string(c.cls) == "bossfinal" ? R"(, "reast": false)" : "") + "}}}");
    w.g.run(1);
    const Color col = w.g.find("it")->material.color;
    EXPECT_EQ(col.g == 0 && col.b == 0, c.low);
    EXPECT_EQ(col.r, 0.8f);
    EXPECT_EQ(col.a, 0.5f);
    if (c.turrets) {
        EXPECT_EQ((w.bb().*(c.turrets)).bullettrue, c.low);
    }
}

// Each pair of rows shows on which side the limit itself falls. It counts as low for boss32 (30)
// and BOSS4 (150), while boss2Script, BOSS5 and bossfinal must drop below theirs, to 29, 49 and
// 199.
INSTANTIATE_TEST_SUITE_P(
    Cases, LowHitPoints,
    ::testing::Values(
        LowCase{"boss2Script29", "boss2Script", 29, true, &Blackboard::paotong2b},
        LowCase{"boss2Script30", "boss2Script", 30, false, &Blackboard::paotong2b},
        LowCase{"boss32_30", "boss32", 30, true, &Blackboard::ptshitou},
        LowCase{"boss32_31", "boss32", 31, false, &Blackboard::ptshitou},
        LowCase{"BOSS4_150", "BOSS4", 150, true, nullptr},
        LowCase{"BOSS4_151", "BOSS4", 151, false, nullptr},
        LowCase{"BOSS5_49", "BOSS5", 49, true, nullptr},
        LowCase{"BOSS5_50", "BOSS5", 50, false, nullptr},
        LowCase{"bossfinal199", "bossfinal", 199, true, &Blackboard::bossfpaotonggenzong2},
        LowCase{"bossfinal200", "bossfinal", 200, false, &Blackboard::bossfpaotonggenzong2}),
    [](const auto& info) { return std::string(info.param.name); });

struct PhaseCase {
    int hp;
    int before;  // phase already on the blackboard
    int phase;
    float degreesPerSecond;
};

class Boss32Phases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(Boss32Phases, HitPointsSetTheHubPhaseAndThePhaseItsTurningRate) {
    const PhaseCase c = GetParam();
    BossWorld w;
    // The phase is written before the scene is loaded and has to survive the load; the row with
    // 150 points and phase 7 depends on that.
    w.bb().boss32center.num = c.before;
    w.load(R"({"name": "it", "pos": [0, 30], "behaviours": {"boss32": {"hp": )" +
           std::to_string(c.hp) + R"(}}},
              {"name": "hub", "pos": [0, 0], "behaviours": {"boss32center": {}}})");
    w.g.run(60);
    EXPECT_EQ(w.bb().boss32center.num, c.phase);
    // Sixty frames are one second, so the angle turned equals the rate. Adding 360 before taking
    // the remainder brings a negative turn into the range from 0 to 360: -30 becomes 330, while 30
    // becomes 390 and then 30 again.
    const float expected = std::fmod(c.degreesPerSecond + 360.0f, 360.0f);
    // One frame at 30 degrees a second is 0.5 degrees, ten times the tolerance, so the phase must
    // be in force from the very first frame.
    EXPECT_NEAR(w.g.find("hub")->rotation().zDegrees(), expected, 0.05f);
    EXPECT_EQ(w.g.find("hub")->y(), 0.0f) << "the hub stands still once at or below 0";
}

// Above 100 points the boss leaves the phase alone: 101 keeps the 2 already there and 150 keeps 7,
// for which the hub does not turn. Phases 1, 2 and 3 begin at 100, 60 and 30, each limit included.
INSTANTIATE_TEST_SUITE_P(Cases, Boss32Phases,
                         ::testing::Values(PhaseCase{150, 0, 0, 0}, PhaseCase{101, 2, 2, -30},
                                           PhaseCase{100, 0, 1, 30}, PhaseCase{61, 0, 1, 30},
                                           PhaseCase{60, 0, 2, -30}, PhaseCase{31, 0, 2, -30},
                                           PhaseCase{30, 0, 3, 45}, PhaseCase{0, 0, 3, 45},
                                           PhaseCase{150, 7, 7, 0}));

TEST(Boss32center, SinksAtTenUntilItReachesZero) {
    BossWorld w;
    w.load(R"({"name": "hub", "pos": [0, 5], "behaviours": {"boss32center": {}}})");
    w.g.run(15);
    EXPECT_NEAR(w.g.find("hub")->y(), 2.5f, 1e-4f);
    w.g.run(45);
    const float y = w.g.find("hub")->y();
    EXPECT_LE(y, 0.0f);
    // The last step begins above 0 and covers 10/60, so the overshoot is smaller than one step.
    EXPECT_GT(y, -10.0f / 60.0f);
    w.g.run(60);
    EXPECT_EQ(w.g.find("hub")->y(), y);
}

struct BounceCase {
    const char* wall;
    float sx, sy;      // before
    float outX, outY;  // after the contact
    int fighterHpChange;
};

void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.wall; }

class Boss3zidanBounce : public ::testing::TestWithParam<BounceCase> {};

// The projectile starts overlapping the wall, so the contact comes in the first frame.
TEST_P(Boss3zidanBounce, EachBounceKeeps99PercentOfTheSpeed) {
    const BounceCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "wall", "tag": ")" + std::string(c.wall) +
           R"(", "pos": [0, 0], "collider": {"box": [2, 2]}},
              {"name": "it", "pos": [0, 0.5], "collider": {"circle": 0.5},
               "behaviours": {"boss3zidan": {"monsterSpeed_x": )" +
           std::to_string(c.sx) + R"(, "monsterSpeed_y": )" + std::to_string(c.sy) +
           R"(, "baozha": "@boom"}}})");
    w.g.run(1);
    Entity* it = w.g.find("it");
    ASSERT_NE(it, nullptr);
    EXPECT_NEAR(it->get<boss3zidan>()->monsterSpeed_x, c.outX, 1e-5f);
    EXPECT_NEAR(it->get<boss3zidan>()->monsterSpeed_y, c.outY, 1e-5f);
    // The value on the blackboard starts at 0 here, so it can be read directly as the change.
    EXPECT_EQ(w.bb().config.hp, c.fighterHpChange);
}

// Contact with tanleft or shitou reverses x and tanup reverses y, 10 becoming -9.9, while the
// other component keeps its value. The player and moster rows leave both speeds alone, and only
// the player row costs the fighter a point.
INSTANTIATE_TEST_SUITE_P(Cases, Boss3zidanBounce,
                         ::testing::Values(BounceCase{"tanleft", 10, 2, -9.9f, 2, 0},
                                           BounceCase{"shitou", 10, 2, -9.9f, 2, 0},
                                           BounceCase{"tanup", 3, 10, 3, -9.9f, 0},
                                           BounceCase{"player", 3, 10, 3, 10, -1},
                                           BounceCase{"moster", 3, 10, 3, 10, 0}),
                         [](const auto& info) { return std::string(info.param.wall); });

TEST(Boss3zidanBounce, ABigRockEndsItWithAnExplosion) {
    BossWorld w;
    w.load(R"({"name": "rock", "tag": "dashixia", "pos": [0, 0], "collider": {"box": [2, 2]}},
              {"name": "it", "pos": [0, 0.5], "collider": {"circle": 0.5},
               "behaviours": {"boss3zidan": {"monsterSpeed_x": 3, "baozha": "@boom"}}})");
    w.g.run(1);
    EXPECT_EQ(w.g.find("it"), nullptr);
    EXPECT_EQ(w.spawned("boom"), 1);
}

struct LeaveCase {
    const char* what;
    float x, y, sx, sy;
    bool removed;  // after one frame
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class Boss3zidanBounds : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Boss3zidanBounds, LeavesPastTheBoundsOrByRisingBackAboveTheTop) {
    const LeaveCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [)" + std::to_string(c.x) + ", " + std::to_string(c.y) +
           R"(], "behaviours": {"boss3zidan": {"monsterSpeed_x": )" + std::to_string(c.sx) +
           R"(, "monsterSpeed_y": )" + std::to_string(c.sy) + "}}}");
    w.g.run(1);
    EXPECT_EQ(w.g.find("it") == nullptr, c.removed);
}

// A positive monsterSpeed_y moves down. From 25 at 50 it falls to 24.17 and stays, so being above
// 21 is not enough to remove it. From 19.99 a speed of -100 lifts it to 21.66 and it goes, while
// -30 reaches only 20.49. The side and bottom rows pass 30, -30 and -20 by about 0.07.
INSTANTIATE_TEST_SUITE_P(Cases, Boss3zidanBounds,
                         ::testing::Values(LeaveCase{"enteringFromAbove", 0, 25, 0, -50, false},
                                           LeaveCase{"risesBackTo21", 0, 19.99f, 0, -100, true},
                                           LeaveCase{"risesButNotTo21", 0, 19.99f, 0, -30, false},
                                           LeaveCase{"right", 29.9f, 0, 10, 0, true},
                                           LeaveCase{"left", -29.9f, 0, -10, 0, true},
                                           LeaveCase{"bottom", 0, -19.9f, 0, 10, true},
                                           LeaveCase{"top", 0, 30.2f, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Boss2Script, DriftsOnceArrivedAndBouncesOffItsWalls) {
    struct Wall {
        const char* tag;
        const char* pos;
        const char* box;
        float sx, sy;
    };
    // Both walls are centred 4 units from the start, one to the right and one below, so the same
    // distance limits serve for either axis. At height 10 the boss has already arrived and drifts
    // from the start.
    for (const Wall& wall : {Wall{"tanleft", "[4, 10]", "[1, 40]", 12, 0},
                             Wall{"tanup", "[0, 6]", "[40, 1]", 0, 12}}) {
        BossWorld w;
        w.load(std::string(R"({"name": "wall", "tag": ")") + wall.tag + R"(", "pos": )" + wall.pos +
               R"(, "collider": {"box": )" + wall.box + R"(}},
              {"name": "it", "pos": [0, 10], "collider": {"circle": 1},
               "behaviours": {"boss2Script": {"hp": 50, "monsterSpeed_x": )" +
               std::to_string(wall.sx) + R"(, "monsterSpeed_y": )" + std::to_string(wall.sy) +
               "}}}");
        Entity* it = w.g.find("it");
        float far = 0;
        for (int f = 0; f < 60; ++f) {
            w.g.run(1);
            // Keeps the greatest distance travelled toward the wall; y falls on the way to the
            // lower wall, hence 10 - y.
            far = std::max(far, wall.sx > 0 ? it->x() : 10.0f - it->y());
        }
        auto* b = it->get<boss2Script>();
        // The speed is reversed in full, with no loss per bounce as boss3zidan has. For the axis
        // at rest this compares with -0.0, which equals 0.
        EXPECT_EQ(b->monsterSpeed_x, -wall.sx) << wall.tag;
        EXPECT_EQ(b->monsterSpeed_y, -wall.sy) << wall.tag;
        EXPECT_LT(far, 3.0f) << wall.tag << ": turned at the wall";
        const float now = wall.sx > 0 ? it->x() : 10.0f - it->y();
        // At 12 a second the wall is reached in under 0.3 s, which leaves more than 40 frames of
        // 0.2 units for the way back.
        EXPECT_LT(now, far - 5.0f) << wall.tag << ": and drifts back";
    }
}

TEST(Finalbossbuce,
     CyclesEvery40SecondsBetween20AndMinus40AndStartsTrackingTurrets43sAfterArrival) {
    BossWorld w;
    w.load(
        R"({"name": "it", "pos": [0, 25], "behaviours": {"finalbossbuce": {"monsterSpeed": 5}}})");
    Entity* it = w.g.find("it");
    const int fps = 60;
    int arrived = -1;
    std::vector<float> ys;
    std::size_t maxPending = 0;
    int trackingFrame = -1;
    // The last window below ends 90 s after arrival, and arrival itself takes about 1 s (5 units
    // at 5), so 130 s leave enough samples.
    for (int f = 1; f <= fps * 130; ++f) {
        w.g.run(1);
        ys.push_back(it->y());
        if (arrived < 0 && it->y() <= 20.0f) arrived = f;
        if (trackingFrame < 0 && w.bb().bossfpaotonggenzong.bullettrue) trackingFrame = f;
        maxPending = std::max(maxPending, w.g->pendingRoutines());
    }
    // The windows below are offsets from this frame, so the test must stop here if the boss did
    // not arrive.
    ASSERT_GT(arrived, 0);
    EXPECT_TRUE(w.bb().bossfpaotong.bullettrue);
    EXPECT_NEAR(trackingFrame - arrived, 43 * fps, 2);
    // lowest points at 20 s and 60 s after arrival, highest at 40 s and 80 s
    auto extreme = [&](int fromS, int toS, bool lowest) {
        // Each window is 20 s wide and centred on the expected turn, so a course that turns at
        // another time puts its extreme away from the centre or on an edge. Dividing by fps gives
        // the time in seconds since arrival.
        auto first = ys.begin() + arrived + fromS * fps, last = ys.begin() + arrived + toS * fps;
        auto it2 = lowest ? std::min_element(first, last) : std::max_element(first, last);
        return std::pair<float, double>{*it2, double((it2 - ys.begin()) - arrived) / fps};
    };
    const auto [low1, atLow1] = extreme(10, 30, true);
    const auto [high1, atHigh1] = extreme(30, 50, false);
    const auto [low2, atLow2] = extreme(50, 70, true);
    const auto [high2, atHigh2] = extreme(70, 90, false);
    EXPECT_NEAR(low1, -40.0f, 0.3f);
    EXPECT_NEAR(high1, 20.0f, 0.3f);
    EXPECT_NEAR(low2, -40.0f, 0.3f);
    EXPECT_NEAR(high2, 20.0f, 0.3f);
    EXPECT_NEAR(atLow1, 20.0, 0.2);
    EXPECT_NEAR(atHigh1 - atLow1, 20.0, 0.2);
    EXPECT_NEAR(atLow2 - atLow1, 40.0, 0.2);
    EXPECT_NEAR(atHigh2 - atHigh1, 40.0, 0.2);
    // one instance a frame, each waiting 43 s (53 s when begun at or below -10)
    EXPECT_GT(maxPending, 2500u);
    // A wait of 43 s keeps 43 * 60 = 2580 instances pending and one of 53 s at most 3180, so the
    // count has to level off between the two limits.
    EXPECT_LT(maxPending, 3300u);
}

// A scene speed of -3 makes it rise: the first frame adds 3/60 and takes it from 20.5 to 20.55.
TEST(Finalbossbuce, RisingAbove20TurnsItBackDownInsteadOfLeavingThroughTheTop) {
    BossWorld w;
    w.load(
        R"({"name": "it", "pos": [0, 20.5], "behaviours": {"finalbossbuce": {"monsterSpeed": -3}}})");
    w.g.run(1);
    Entity* it = w.g.find("it");
    EXPECT_NEAR(it->y(), 20.55f, 1e-4f);
    w.g.run(60);
    EXPECT_LT(it->y(), 20.0f);
    // Coming down from 20.55 at 0.05 a frame takes 11 of the 60 frames. The frame that reaches 20
    // already starts an instance, which leaves about 50.
    EXPECT_NEAR(static_cast<double>(w.g->pendingRoutines()), 50, 1)
        << "one route instance per frame once back at 20";
}

TEST(Bossfinal, KeepsSinkingAlongItsTurningAxisAndGoesStraightOnceBackAbove20) {
    BossWorld w;
    w.load(
        R"({"name": "it", "pos": [0, 20], "behaviours": {"bossfinal": {"monsterSpeed": 10, "target": "@bank"}}})");
    Entity* it = w.g.find("it");
    // The radius of a circular path is speed over turning rate in radians: 10 / 0.1745 is about
    // 57.3. A quarter turn at 10 degrees a second takes 9 s and ends near x 57.3, y -37.3.
    const float radius = 10.0f / (10.0f * 3.14159265f / 180.0f);  // about 5.7 x speed
    w.g.run(60 * 9);  // a quarter turn: heading toward +x
    EXPECT_NEAR(it->y(), 20.0f - radius, 0.5f);
    EXPECT_NEAR(it->x(), radius, 0.5f);
    EXPECT_NEAR(it->rotation().zDegrees(), 90.0f, 0.5f);
    EXPECT_EQ(w.bankSpeed(), 0);
    // The half turn is complete after 18 s, one diameter to the right of the start. The remaining
    // 7 of the 25 s are spent above 20, so the heading should have stayed near 180.
    w.g.run(60 * 16);  // past the half turn: back above 20, heading up
    ASSERT_GT(it->y(), 20.0f);
    const float heading = it->rotation().zDegrees();
    EXPECT_NEAR(heading, 180.0f, 2.0f);
    EXPECT_NEAR(it->x(), 2 * radius, 1.0f);
    const float y = it->y();
    w.g.run(60 * 5);
    EXPECT_EQ(it->rotation().zDegrees(), heading) << "no turn above 20";
    EXPECT_NEAR(it->y() - y, 50.0f, 0.1f) << "straight on at its speed";
    EXPECT_NE(w.g.find("it"), nullptr) << "never removes itself by position";
}

struct BandCase {
    int classHp;
    int speed;  // 0: a gap between bands, the scene speed of 5 stays
    float pressedAt;
};

class Boss1ScriptBands : public ::testing::TestWithParam<BandCase> {};

// The hit points go onto the blackboard and not into the scene, because all instances of the class
// share them.
TEST_P(Boss1ScriptBands, HitPointBandsSetTheSpeedAndPressItAgainstAnEdge) {
    const BandCase c = GetParam();
    BossWorld w;
    w.bb().boss1Script.hp = c.classHp;
    w.load(
        R"({"name": "it", "pos": [0, 5], "behaviours": {"boss1Script": {"monsterSpeed": 5, "bullet": "@shot",
               "bullet2": "@shot", "bullet3": "@shot"}}})");
    w.g.run(60 * 8);
    Entity* it = w.g.find("it");
    ASSERT_NE(it, nullptr);
    auto* b = it->get<boss1Script>();
    // In a gap the sign flips at each edge, so only the size of the speed is fixed.
    if (c.speed == 0) {
        EXPECT_EQ(std::abs(b->monsterSpeed), 5);
        EXPECT_LT(std::abs(it->x()), 17.0f) << "bounces between the edges";
    } else {
        EXPECT_EQ(b->monsterSpeed, c.speed);
        EXPECT_EQ(it->x(), c.pressedAt);
        w.g.run(30);
        EXPECT_EQ(it->x(), c.pressedAt) << "stays pressed against the edge";
    }
}

// A positive speed moves it toward -17 and a negative one toward 17. The rows 99 and 76 give 10,
// 73 and 51 give -10, 48 and 26 give 30, 23 and 2 give -30. At 75, 50, 25 and 1 no band applies,
// nor at 120 or 0.
INSTANTIATE_TEST_SUITE_P(Cases, Boss1ScriptBands,
                         ::testing::Values(BandCase{120, 0, 0}, BandCase{99, 10, -17},
                                           BandCase{76, 10, -17}, BandCase{75, 0, 0},
                                           BandCase{73, -10, 17}, BandCase{51, -10, 17},
                                           BandCase{50, 0, 0}, BandCase{48, 30, -17},
                                           BandCase{26, 30, -17}, BandCase{25, 0, 0},
                                           BandCase{23, -30, 17}, BandCase{2, -30, 17},
                                           BandCase{1, 0, 0}, BandCase{0, 0, 0}));

// Two of the three templates are shots and one is the explosion, so a volley adds 2 to the one
// count and 1 to the other. The second boss has no templates and adds nothing.
TEST(Boss1Script, FiresItsThreeTemplatesEverySecondAndFallsOnlyWithTheSharedHitPoints) {
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 5], "collider": {"circle": 1},
               "behaviours": {"boss1Script": {"bullet": "@shot", "bullet2": "@boom", "bullet3": "@shot"}}},
              {"name": "it2", "pos": [0, 5], "behaviours": {"boss1Script": {}}})");
    w.g.run(1);
    EXPECT_EQ(w.spawned("shot"), 2);
    EXPECT_EQ(w.spawned("boom"), 1);
    w.g.run(99);
    EXPECT_EQ(w.spawned("shot"), 4) << "the second volley after the starting fireRate of 1 s";
    w.strike("b1", *w.g.find("it"));
    w.strike("b2", *w.g.find("it"));
    EXPECT_EQ(w.bb().boss1Script.hp, 120) << "its own contacts never lower the hit points";
    w.strike("pl", *w.g.find("it"));
    EXPECT_EQ(w.bb().config.hp, -1);
    // The limit is below zero: the band row with 0 hit points still finds the boss alive after 8
    // s.
    w.bb().boss1Script.hp = -1;
    w.g.run(1);
    EXPECT_EQ(w.g.find("it"), nullptr);
    EXPECT_EQ(w.g.find("it2"), nullptr) << "the hit points are the class's";
    // Both come from bullet2, one for each volley.
    EXPECT_EQ(w.spawned("boom"), 2) << "no explosion of its own";
}

// From 15.05 the first frame's fall of 0.1 brings it to 14.95, where it stops and fires.
TEST(Boss51, FiresAtTheFirstChanceThenEveryFrameAfterTheScenesFirstGap) {
    for (float rate : {0.0f, 0.51f}) {
        BossWorld w;
        w.load(
            R"({"name": "it", "pos": [0, 15.05], "behaviours": {"boss51": {"monsterSpeed": 6, "bullet": "@shot",
                   "fireRate": )" +
            std::to_string(rate) + "}}}");
        w.g.run(1);
        EXPECT_EQ(w.spawned("shot"), 1) << rate;
        EXPECT_EQ(w.g.find("it")->get<boss51>()->monsterSpeed, 0) << "stops at its first shot";
        // With no gap, 39 more frames add 39 shots to the first. With 0.51 s, the first shot and
        // those of frames 32 to 40 make 1 + 9 = 10.
        w.g.run(39);
        // with a gap of 0.51 s the second shot comes in frame 32, then one every frame
        EXPECT_EQ(w.spawned("shot"), rate == 0 ? 40 : 10) << rate;
    }
}

TEST(Boss51, StepsItsAimPointRoundThePlayAreaAsItFires) {
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 10], "behaviours": {"boss51": {"bullet": "@shot"}}})");
    w.g.run(3);
    EXPECT_FLOAT_EQ(w.bb().boss51.mbx, -19.0f) << "three bottom steps of 1 from -22";
    EXPECT_FLOAT_EQ(w.bb().boss51.mby, -16.0f);
    // past the right edge: clamped onto it and switched to climbing before the shot
    w.bb().boss51.mbx = 23.7f;
    // This frame does two things: x is pulled back from 23.7 to 23.6, and y already climbs by 5,
    // from -17.7 to -12.7. Afterwards bulletpre is 1, the value for the right edge.
    w.bb().boss51.mby = -17.7f;
    w.g.run(1);
    EXPECT_FLOAT_EQ(w.bb().boss51.mbx, 23.6f);
    EXPECT_FLOAT_EQ(w.bb().boss51.mby, -12.7f);
    EXPECT_EQ(w.g.find("it")->get<boss51>()->bulletpre, 1);
}

// With bulletpre at 3 the step grows by one a frame, and no bullet template is needed for it. From
// 14 it reaches 15, which is still allowed; the next increase would give 16 and starts again at 1.
TEST(Boss51, TheLeftEdgeGrowsTheBottomStepWhichWrapsPast15) {
    BossWorld w;
    w.load(
        R"({"name": "it", "pos": [0, 30], "behaviours": {"boss51": {"bulletpre": 3, "excursion": 14}}})");
    w.g.run(1);
    EXPECT_EQ(w.g.find("it")->get<boss51>()->excursion, 15);
    w.g.run(1);
    EXPECT_EQ(w.g.find("it")->get<boss51>()->excursion, 1);
}

}  // namespace
}  // namespace tv::test
