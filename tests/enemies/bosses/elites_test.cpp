// Elite movement and endings: the sway, the follow route, the first stage's elite counting kills
// and escapes alike, and the bounce walls that blow elites up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "boss_world.h"
#include "enemies/bosses/Sjingyingbing2.h"
#include "enemies/bosses/jingyingbing1boss.h"
#include "enemies/bosses/jingyingbing4boos.h"

namespace tv::test {
namespace {

// One sway run: the class, its start and the frame rate, with the speed limit and the step pace
// expected at that rate.
struct SwayCase {
    const char* name;
    const char* behaviour;
    float startY;
    float fps;
    int limit;
    int framesPerStep;  // steady pace: one step each this many frames
};

// GoogleTest calls this to print the parameter, so a failing case shows its class and frame rate
// instead of raw bytes.
void PrintTo(const SwayCase& c, std::ostream* os) { *os << c.name << "@" << c.fps; }

class Sway : public ::testing::TestWithParam<SwayCase> {};

// Reads the sway speed from whichever of the two classes the entity carries. A third class in the
// cases needs its own branch here, because whatever isn't Sjingyingbing2 is taken to be
// jingyingbing4boos.
int sidewaysSpeed(Entity& e) {
    if (auto* s = e.get<Sjingyingbing2>()) return s->monsterLr;
    return e.get<jingyingbing4boos>()->monsterLr;
}

// Records the speed after each frame for 12 seconds and derives all else from that record. The
// slowest pace in the cases gives about 240 steps, enough to reach both limits of 20; the wider
// swing to 45 gets about 360.
TEST_P(Sway, RampsOneUnitPerStepBetweenItsLimitsAtAPaceBoundToTheFrameRate) {
    const SwayCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, )" + std::to_string(c.startY) + R"(], "behaviours": )" +
           c.behaviour + "}");
    const float dt = 1.0f / c.fps;
    std::vector<int> speeds;
    std::vector<int> stepFrames;
    // Both start outside any speed expected here, so the first frame replaces them.
    int lo = 1000, hi = -1000;
    Entity* it = w.g.find("it");
    for (int f = 0; f < static_cast<int>(c.fps * 12); ++f) {
        const float x0 = it->x();
        w.g.run(1, dt);
        const int v = sidewaysSpeed(*it);
        // The first frame has nothing to compare with, so the starting speed itself isn't counted
        // as a step.
        if (!speeds.empty() && v != speeds.back()) {
            ASSERT_EQ(std::abs(v - speeds.back()), 1) << "one unit per step, frame " << f;
            stepFrames.push_back(f);
        }
        // a positive speed moves it toward -x
        ASSERT_NEAR(it->x() - x0, -static_cast<float>(v) * dt, 1e-3f) << "frame " << f;
        // Exactly one entry per frame, so speeds[f] is the speed after frame f. The pace check
        // below relies on that when it uses a step's frame as an index.
        speeds.push_back(v);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(hi, c.limit) << "turns down once it has reached the limit, not above it";
    EXPECT_EQ(lo, -c.limit);
    ASSERT_GT(stepFrames.size(), 10u);
    // Starts at 2, so the gap between the first two steps isn't judged; from there on each step is
    // measured against the one before it.
    for (std::size_t i = 2; i < stepFrames.size(); ++i) {
        const int gap = stepFrames[i] - stepFrames[i - 1];
        // only the turn at -limit may be slower: when a due tick is the one that flips the
        // phase, no step is taken in it
        if (speeds[stepFrames[i - 1]] != -c.limit) {
            // For example, a 0.04 s step at 60 frames per second falls due after 2.4 frames and so
            // is taken on the third, which makes the gap 3.
            EXPECT_EQ(gap, c.framesPerStep) << "at step " << i << ", frame " << stepFrames[i];
        } else {
            EXPECT_GE(gap, c.framesPerStep);
            EXPECT_LE(gap, 2 * c.framesPerStep);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sway,
    ::testing::Values(
        // 0.04 s steps: every third frame at 60 per second, every second at 30, every frame at 20
        SwayCase{"Sjingyingbing2", R"({"Sjingyingbing2": {"monsterSpeed": 0, "hp": 5}})", 23, 60,
                 20, 3},
        SwayCase{"Sjingyingbing2", R"({"Sjingyingbing2": {"monsterSpeed": 0, "hp": 5}})", 23, 30,
                 20, 2},
        SwayCase{"Sjingyingbing2", R"({"Sjingyingbing2": {"monsterSpeed": 0, "hp": 5}})", 23, 20,
                 20, 1},
        // 0.03 s steps: every second frame at 60 per second, every frame at 30
        SwayCase{"jingyingbing4boos", R"({"jingyingbing4boos": {"hp": 5, "target": "@bank"}})", 15,
                 60, 45, 2},
        SwayCase{"jingyingbing4boos", R"({"jingyingbing4boos": {"hp": 5, "target": "@bank"}})", 15,
                 30, 45, 1}),
    [](const auto& info) {
        // The same class appears at several frame rates and test names must be unique, so the rate
        // becomes part of the name.
        return std::string(info.param.name) + "_" +
               std::to_string(static_cast<int>(info.param.fps)) + "fps";
    });

TEST(Sway, Jingyingbing4boosSwingsFromMinus15UpTo45AndBackInAboutSixSeconds) {
    BossWorld w;
    w.load(
        R"({"name": "it", "pos": [0, 15], "behaviours": {"jingyingbing4boos": {"hp": 5, "target": "@bank"}}})");
    Entity* it = w.g.find("it");
    // -1 stands for "not reached yet"; the frames themselves count from 1.
    int frame = 0, reached45 = -1, reachedMinus45 = -1;
    while (frame < 60 * 20 && reachedMinus45 < 0) {
        w.g.run(1);
        ++frame;
        const int v = it->get<jingyingbing4boos>()->monsterLr;
        if (v == 45 && reached45 < 0) reached45 = frame;
        // Counts only after 45 has been reached, so the time measured is that of the full downward
        // swing.
        if (v == -45 && reached45 > 0) reachedMinus45 = frame;
        if (reached45 < 0) {
            ASSERT_GE(v, -15) << "rises from -15 first";
        }
    }
    ASSERT_GT(reached45, 0);
    ASSERT_GT(reachedMinus45, 0);
    // 60 steps up after the first 0.3 s, then 90 steps down, one step every second frame
    EXPECT_NEAR(reached45, 18 + 2 * 59, 3);
    // From 45 to -45 is 90 steps of two frames each, 180 frames or 3 s.
    EXPECT_NEAR(reachedMinus45 - reached45, 2 * 90, 3);
}

// One follow run: the class, the value of the form counter and the side it should move to. A
// direction of 0 means it stays where it is, as expected of BOSS4 and jingyingbing2boss when the
// counter is -1.
struct FollowCase {
    const char* name;
    const char* behaviour;  // placed at x = 0, arrived
    int talvon;
    int direction;  // -1 toward the wingman form at x = -10, +1 toward the standard form at 10
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name << " talvon " << c.talvon; }

class FollowRoute : public ::testing::TestWithParam<FollowCase> {};

// The two fighters stand on opposite sides of the enemy, so the sign of its movement alone tells
// which one it follows.
TEST_P(FollowRoute, TrailsTheChosenFighterByAFifthOfASecondAtThirteenUnitsPerSecond) {
    const FollowCase c = GetParam();
    BossWorld w;
    w.bb().config.talvon = c.talvon;
    w.bb().playerScript.x = 10;
    w.bb().playerScript_two.x = -10;
    w.load(R"({"name": "it", "pos": [0, 5], "behaviours": )" + std::string(c.behaviour) + "}");
    Entity* it = w.g.find("it");
    // 11 frames are about 0.183 s, just short of the 0.2 s wait, so nothing may have moved yet.
    w.g.run(11);  // the first instance waits 0.2 s before its step
    EXPECT_EQ(it->x(), 0.0f);
    w.g.run(40);
    // One frame's step is about 0.217 units.
    const float step = 13.0f / 60.0f;
    const float x0 = it->x();
    w.g.run(1);
    EXPECT_NEAR(it->x() - x0, c.direction * step, 1e-4f);
    // Of the 51 frames run so far about 12 pass in the first wait, which leaves 39 steps or 8.45
    // units. That is still short of the fighter at 10, so the enemy is under way for the whole
    // measurement.
    EXPECT_NEAR(x0, c.direction * step * 39, 2 * step + 1e-4f);
    // 0.4 s are 24 frames. With one instance begun per frame about 24 can be alive together, and
    // the bound leaves two to spare.
    EXPECT_LE(w.g->pendingRoutines(), 26u) << "each instance lives at most 0.4 s";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowRoute,
    ::testing::Values(FollowCase{"BOSS4", R"({"BOSS4": {"hp": 200, "target": "@bank"}})", 0, 1},
                      FollowCase{"BOSS4", R"({"BOSS4": {"hp": 200, "target": "@bank"}})", 1, -1},
                      FollowCase{"BOSS4", R"({"BOSS4": {"hp": 200, "target": "@bank"}})", -1, 0},
                      FollowCase{"jingyingbing2boss",
                                 R"({"jingyingbing2boss": {"hp": 5, "target": "@bank"}})", 0, 1},
                      FollowCase{"jingyingbing2boss",
                                 R"({"jingyingbing2boss": {"hp": 5, "target": "@bank"}})", 2, -1},
                      FollowCase{"jingyingbing2boss",
                                 R"({"jingyingbing2boss": {"hp": 5, "target": "@bank"}})", -1, 0},
                      // always the standard form, whatever the form counter says
                      FollowCase{"jingyingbing2", R"({"jingyingbing2": {"hp": 5}})", 1, 1},
                      FollowCase{"jingyingbing2", R"({"jingyingbing2": {"hp": 5}})", -1, 1}),
    [](const auto& info) {
        // A minus sign isn't allowed in a test name, so -1 is written as "Neg1".
        return std::string(info.param.name) + "_talvon" + (info.param.talvon < 0 ? "Neg" : "") +
               std::to_string(std::abs(info.param.talvon));
    });

// After 30 frames the enemy is near x = 3.9, so it has room to go on to the right without reaching
// 10. The 12 frames expected after the switch are the 0.2 s wait of the instances already begun.
TEST(FollowRoute, KeepsGoingForAFifthOfASecondAfterTheFighterCrossesOver) {
    BossWorld w;
    w.bb().playerScript.x = 10;
    w.load(
        R"({"name": "it", "pos": [0, 5], "behaviours": {"BOSS4": {"hp": 200, "target": "@bank"}}})");
    Entity* it = w.g.find("it");
    w.g.run(30);
    w.bb().playerScript.x = -10;
    float last = it->x();
    int stillRight = 0;
    for (int f = 0; f < 30; ++f) {
        w.g.run(1);
        // Counts only frames with movement to the right; those after the turn add nothing.
        if (it->x() > last) ++stillRight;
        last = it->x();
    }
    EXPECT_NEAR(stillRight, 12, 1) << "the instances begun before the switch still step right";
    w.g.run(1);
    EXPECT_LT(it->x(), last);
}

struct CountCase {
    const char* what;
    float startY;
    int monsterSpeed;
    // The test uses this flag only for the number of explosions it expects, 1 or 0. The hit points
    // themselves are lowered through hitsAt.
    bool shotDown;  // hit points set below 0 in the frame it reaches the bottom
    // Counted from 1, and applied before that frame runs.
    int hitsAt;     // frame in which it is killed (-1: never)
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.what; }

class Jingyingbing1bossCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(Jingyingbing1bossCount, CountsOnceWhetherKilledOrPassed) {
    const CountCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, )" + std::to_string(c.startY) +
           R"(], "behaviours": {"jingyingbing1boss": {"monsterSpeed": )" +
           std::to_string(c.monsterSpeed) + R"(, "baozha": "@boom"}}})");
    // Ends as soon as the elite is gone; the limit of 200 frames only matters if it never goes,
    // and the check after the loop then fails.
    for (int f = 1; f <= 200 && w.g.find("it"); ++f) {
        // Sets the hit points directly to just below 0, so the kill falls in exactly this frame
        // without depending on a collision.
        if (f == c.hitsAt) w.g.find("it")->get<jingyingbing1boss>()->hp = -1;
        w.g.run(1);
    }
    EXPECT_EQ(w.g.find("it"), nullptr);
    // Gives a second count or a second explosion time to show before the totals are read.
    w.g.run(5);
    EXPECT_EQ(w.bb().stageconfig.boss11, 1);
    EXPECT_EQ(w.spawned("boom"), c.shotDown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Jingyingbing1bossCount,
    ::testing::Values(CountCase{"killed", 0, 0, true, 3},
                      // below 15 it crawls at 1; from just above the bound it passes it in frame 2
                      CountCase{"passed", -19.98f, 1, false, -1},
                      // shot down in the very frame it passes the bottom: still one elite
                      CountCase{"killedWhilePassing", -19.98f, 1, true, 2}),
    [](const auto& info) { return std::string(info.param.what); });

// "b" and "c" start 0.01 above the bottom, so even the crawl of 1 unit per second, 0.0167 a frame,
// takes them past it in the first frame. "a" stays at a safe height to be shot down afterwards.
TEST(Jingyingbing1bossCount, ThreeElitesEndTheStageHoweverTheyWent) {
    BossWorld w;
    w.load(
        R"({"name": "a", "pos": [0, 5], "collider": {"circle": 1}, "behaviours": {"jingyingbing1boss": {"baozha": "@boom"}}},
              {"name": "b", "pos": [10, -19.99], "behaviours": {"jingyingbing1boss": {"monsterSpeed": 30}}},
              {"name": "c", "pos": [-10, -19.99], "behaviours": {"jingyingbing1boss": {"monsterSpeed": 30}}})");
    w.g.run(2);
    EXPECT_EQ(w.bb().stageconfig.boss11, 2);
    // 31 points are one more than the 30 this class survives.
    w.damage("a", 31, 5);
    w.g.run(1);
    EXPECT_EQ(w.bb().stageconfig.boss11, 3);
}

class TanupWall : public ::testing::TestWithParam<const char*> {};

// The circle overlaps the wall from the start, so one frame is enough for the contact. The zero
// score and counter set this ending apart from a kill by shots.
TEST_P(TanupWall, BlowsTheEliteUpWithoutScoreOrCounter) {
    BossWorld w;
    w.load(R"({"name": "wall", "tag": "tanup", "pos": [0, 0], "collider": {"box": [40, 1]}},
              {"name": "it", "pos": [0, 0.5], "collider": {"circle": 1}, "behaviours": {")" +
           std::string(GetParam()) + R"(": {"baozha": "@boom"}}})");
    w.g.run(1);
    EXPECT_EQ(w.g.find("it"), nullptr);
    EXPECT_EQ(w.spawned("boom"), 1);
    EXPECT_EQ(w.bb().config.playerScore, 0);
    EXPECT_EQ(w.bb().stageconfig.boss3, 0);
}

INSTANTIATE_TEST_SUITE_P(Classes, TanupWall, ::testing::Values("jingyingbing32", "jingyingbing5"));

// The counterpart to the test above: the same wall and the same overlap, but a class that doesn't
// react, given three frames instead of one.
TEST(TanupWall, OtherElitesIgnoreIt) {
    BossWorld w;
    w.load(R"({"name": "wall", "tag": "tanup", "pos": [0, 0], "collider": {"box": [40, 1]}},
              {"name": "it", "pos": [0, 0.5], "collider": {"circle": 1}, "behaviours": {"jingyingbing3": {"baozha": "@boom"}}})");
    w.g.run(3);
    EXPECT_NE(w.g.find("it"), nullptr);
}

}  // namespace
}  // namespace tv::test
