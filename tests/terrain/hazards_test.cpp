// Bouncing rocks and closing walls: bounces, shattering, entry and top bounds, triggers and stops.
#include <gtest/gtest.h>

#include <vector>

#include "game/blackboard.h"
#include "terrain/dashixia.h"
#include "terrain/jiashi2.h"
#include "terrain/jiashiboss.h"
#include "terrain/kaiguanqiang.h"
#include "terrain/shiLR.h"
#include "terrain/shixia.h"
#include "terrain_support.h"

namespace tv::test {
namespace {

// The speeds of whichever rock class the entity carries.
std::pair<float, float> rockSpeeds(const Entity& e) {
    // The three classes are tried in turn. ADD_FAILURE marks the test as failed but lets it run
    // on, which is needed here: the fatal gtest checks only compile in functions returning void.
    if (auto* r = e.get<shixia>()) return {r->monsterSpeed_x, r->monsterSpeed_y};
    if (auto* r = e.get<shiLR>()) return {r->monsterSpeed_x, r->monsterSpeed_y};
    if (auto* r = e.get<dashixia>()) return {r->monsterSpeed_x, r->monsterSpeed_y};
    ADD_FAILURE() << "no rock on " << e.name;
    return {0, 0};
}

struct BounceCase {
    const char* name;
    const char* rock;
    std::vector<const char*> walls;  // tags of the pieces it meets in one frame
    float expectX, expectY;          // from (3, 8)
};

class RockBounce : public ::testing::TestWithParam<BounceCase> {};

// The walls get no position and the rock starts at the origin, so they overlap it in the one frame
// that runs. Speeds are checked, not places, so that frame's own movement does not matter.
TEST_P(RockBounce, EachMeetingTurnsOneSpeedBackKeeping99Percent) {
    const BounceCase c = GetParam();
    TestGame g(gameRegistry());
    // The side rock flies freely only once it is down at its move height. With 20 far above its
    // start at 0, it is already flying and not still entering.
    const std::string move = std::string(c.rock) == "shiLR" ? R"(, "move": 20)" : "";
    g.load(sceneOf({piece("rock", "", 0, 0, 0.5f,
                          std::string("\"") + c.rock +
                              R"(": {"monsterSpeed_x": 3, "monsterSpeed_y": 8)" + move + "}")}));
    int n = 0;
    for (const char* tag : c.walls) {
        Entity& w = g->scene().create(false);
        w.name = "wall" + std::to_string(n++);
        w.tag = tag;
        w.collider.kind = Collider::Kind::Circle;
        w.collider.radius = 1;
    }
    g.run(1);
    const auto [x, y] = rockSpeeds(*g.find("rock"));
    EXPECT_NEAR(x, c.expectX, 1e-5);
    EXPECT_NEAR(y, c.expectY, 1e-5);
}

// tanup turns the vertical speed, tanleft and shitou the horizontal one: 8 becomes -7.92 and 3
// becomes -2.97. Two floors turn the same speed twice, 8 to -7.92 to 7.8408, so that rock ends up
// falling again.
INSTANTIATE_TEST_SUITE_P(
    Cases, RockBounce,
    ::testing::Values(
        BounceCase{"floor", "shixia", {"tanup"}, 3, -7.92f},
        BounceCase{"sideWall", "shixia", {"tanleft"}, -2.97f, 8},
        BounceCase{"otherRock", "shixia", {"shitou"}, -2.97f, 8},
        BounceCase{"cornerInOneFrame", "shixia", {"tanup", "tanleft"}, -2.97f, -7.92f},
        BounceCase{"twoFloorsCompound", "shixia", {"tanup", "tanup"}, 3, 8 * 0.99f * 0.99f},
        BounceCase{"sideRockCorner", "shiLR", {"tanup", "shitou"}, -2.97f, -7.92f},
        BounceCase{"shotPassesThrough", "shixia", {"bullet"}, 3, 8},
        BounceCase{"bigRockNeverBounces", "dashixia", {"tanup", "tanleft", "shitou"}, 3, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The rock takes about 11 frames to fall from 10 to 8.5, where its radius of 0.5 meets the floor's
// top at 8, and about 95 more to rise to the bound at 21. The side rock's move height of 15 lies
// on the way up, so a fall judged by height alone would catch it there.
TEST(Rock, FallingAt8BouncesUpAt792AndLeavesThroughTheTopNotHeldAtItsEntryHeight) {
    // a rock that flies from 15 must not be caught by its entry fall on the way back up
    for (const char* rock :
         {R"("shixia": {"monsterSpeed_y": 8})", R"("shiLR": {"monsterSpeed_y": 8, "move": 15})"}) {
        SCOPED_TRACE(rock);
        TestGame g(gameRegistry());
        g.load(sceneOf({piece("rock", "", 0, 10, 0.5f, rock)}, {}));
        Entity& floor = g->scene().create(false);
        floor.tag = "tanup";
        floor.localPosition = {0, 7, 0};
        floor.collider.kind = Collider::Kind::Box;
        floor.collider.size = {100, 2};
        float lastY = 10;
        int frames = 0;
        while (Entity* e = g.find("rock")) {
            ASSERT_LT(frames, 400) << "still at y " << e->y();
            lastY = e->y();
            g.run(1);
            ++frames;
            if (Entity* now = g.find("rock"); now && frames == 30) {
                EXPECT_NEAR(rockSpeeds(*now).second, -7.92f, 1e-5);  // bounced by then
            }
        }
        EXPECT_GT(frames, 60);  // it fell to the floor and rose back, it did not vanish on the way
        EXPECT_LT(lastY, 21.0f);
        // One frame's rise is 7.92 / 60 = 0.132, so lastY must lie between about 20.868 and 21:
        // the rock left in the very frame that took it to the bound.
        EXPECT_GE(lastY + 7.92f * kFrame, 21.0f - 1e-4f);
    }
}

// At 40 the side rock is far above its move height of 20, so it is still entering when it meets
// the big one. The rock is replaced by its boom, which takes over its position and its rotation of
// 30 degrees, while the big rock stays.
TEST(Rock, ShattersOnABigRockEvenWhileEntering) {
    for (const char* cls : {"shixia", "shiLR"}) {
        SCOPED_TRACE(cls);
        TestGame g(gameRegistry());
        g.load(sceneOf(
            {piece("rock", "", 2, 40, 0.5f,
                   std::string("\"") + cls + R"(": {"monsterSpeed_y": 8, "baozha": "@boom")" +
                       (std::string(cls) == "shiLR" ? R"(, "move": 20})" : "}"),
                   30),
             piece("big", "dashixia", 2, 40.5f, 1, R"("dashixia": {"monsterSpeed_y": 8})")},
            {R"({"name": "boom", "tag": "fx"})"}));
        g.run(1);
        EXPECT_EQ(g.find("rock"), nullptr);
        ASSERT_NE(g.find("big"), nullptr);
        const Entity* boom = g.find("boom");
        ASSERT_NE(boom, nullptr);
        EXPECT_EQ(boom->x(), 2.0f);
        EXPECT_EQ(boom->y(), 40.0f);  // where the rock was when they met
        EXPECT_NEAR(boom->rotation().zDegrees(), 30, 1e-3);
    }
}

struct BoundCase {
    const char* name;
    const char* rock;
    float y, speedY, move;
    bool goneAfter1, goneAfter2;
};

class RockBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(RockBounds, RockLeavesBelowMinus30OrAboveItsTopOnceFlying) {
    const BoundCase c = GetParam();
    TestGame g(gameRegistry());
    std::ostringstream b;
    b << '"' << c.rock << R"(": {"monsterSpeed_y": )" << c.speedY;
    if (std::string(c.rock) == "shiLR") b << R"(, "move": )" << c.move;
    b << "}";
    g.load(sceneOf({piece("rock", "", 0, 0, 0, b.str())}));
    g.find("rock")->localPosition.y = c.y;
    g.run(1);
    EXPECT_EQ(g.find("rock") == nullptr, c.goneAfter1);
    g.run(1);
    EXPECT_EQ(g.find("rock") == nullptr, c.goneAfter2);
}

// At 60 per second a step is 1: from -29.9 the rock lands on -30.9 and goes, from -28.9 it needs a
// second step. The rising big rock goes 28, 29.5, 31 and passes 30 in the second frame. A side
// rock at 25.1 crosses its move height in the first frame and is held to 21 in that same frame;
// one at 26 is still entering after two.
INSTANTIATE_TEST_SUITE_P(
    Cases, RockBounds,
    ::testing::Values(
        // a side rock starting its flight at 21 or higher is at once above the top bound of 21
        BoundCase{"sideRockMove21", "shiLR", 21, 0, 21, true, true},
        BoundCase{"sideRockMove25", "shiLR", 25, 0, 25, true, true},
        BoundCase{"sideRockCrossingMove25", "shiLR", 25.1f, 0, 25, true, true},
        BoundCase{"sideRockFallingInAbove21", "shiLR", 26, 0, 25, false, false},
        BoundCase{"sideRockMove20_5", "shiLR", 20.5f, 0, 20.5f, false, false},
        // entering rocks are not held to the top bound
        BoundCase{"enteringSmallRock", "shixia", 25, 0, 0, false, false},
        BoundCase{"bottom", "shixia", -29.9f, 60, 0, true, true},
        BoundCase{"justAboveBottom", "shixia", -28.9f, 60, 0, false, true},
        // the big rock flies from 28 and, rising, leaves at 30
        BoundCase{"bigRockRising", "dashixia", 28, -90, 0, false, true},
        BoundCase{"bigRockEnteringAboveItsTop", "dashixia", 31, -90, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct TriggerCase {
    const char* name;
    const char* wall;
    float wallY, fighterY, fighterTwoY;
    bool closes;
};

class WallTrigger : public ::testing::TestWithParam<TriggerCase> {};

bool pengOf(const Entity& e) {
    if (auto* w = e.get<jiashi2>()) return w->peng;
    if (auto* w = e.get<jiashiboss>()) return w->peng;
    if (auto* w = e.get<kaiguanqiang>()) return w->peng;
    ADD_FAILURE() << "no wall on " << e.name;
    return false;
}

TEST_P(WallTrigger, WallStartsClosingAtItsTrigger) {
    const TriggerCase c = GetParam();
    TestGame g(gameRegistry());
    g.load(sceneOf(
        {piece("wall", "", 0, c.wallY, 0, std::string("\"") + c.wall + R"(": {"left": true})")}));
    // With the falling speeds at 0 the trigger is judged at exactly wallY. jiashi2 reads its speed
    // from the blackboard, the other two from their own field; get gives null for a class the wall
    // lacks, so the ifs touch only the one present.
    blackboard(*g).jiashi2.monsterSpeed = 0;
    if (auto* w = g.find("wall")->get<jiashiboss>()) w->monsterSpeed = 0;
    if (auto* w = g.find("wall")->get<kaiguanqiang>()) w->monsterSpeed = 0;
    blackboard(*g).playerScript.y = c.fighterY;
    blackboard(*g).playerScript_two.y = c.fighterTwoY;
    g.run(1);
    const Entity* wall = g.find("wall");
    EXPECT_EQ(pengOf(*wall), c.closes);
    EXPECT_NEAR(wall->x(), c.closes ? 40 * kFrame : 0, 1e-6);  // and slides in the same frame
}

// jiashi2 closes when less than 10 above either fighter height: 17 is 33 above the first at -16,
// but only 9 above the second at 8. The other two compare their own height with 10 or 20, and a
// value exactly on the limit does not close.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallTrigger,
    ::testing::Values(
        TriggerCase{"lessThan10AboveTheFighter", "jiashi2", 14.9f, 5, 0, true},
        TriggerCase{"exactly10AboveTheFighter", "jiashi2", 15, 5, 0, false},
        // the wingman form that never flew publishes 0: the wall closes below 10 at the latest
        TriggerCase{"belowTheUnflownForm", "jiashi2", 9.9f, -16, 0, true},
        TriggerCase{"atTheUnflownForm", "jiashi2", 10, -16, 0, false},
        TriggerCase{"nearTheSecondForm", "jiashi2", 17, -16, 8, true},
        TriggerCase{"bossWallIgnoresTheFighter", "jiashiboss", 9.9f, 100, 100, true},
        TriggerCase{"bossWallAt10", "jiashiboss", 10, 100, 100, false},
        TriggerCase{"swingWallBelow20", "kaiguanqiang", 19.9f, -100, -100, true},
        TriggerCase{"swingWallAt20", "kaiguanqiang", 20, 100, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry step of 10 / 60 takes the wall from 25.1 to 24.933, below 25, so the shared step of
// 0.2 follows at once and gives 24.733. Sixty more frames take off 12 at the shared speed alone.
TEST(Jiashi2, EntersAt10ThenDescendsAtTheSharedWallSpeed) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("wall", "", 0, 25.1f, 0, R"("jiashi2": {})")}));
    blackboard(*g).jiashi2.monsterSpeed = 12;  // as a speed-up zone left it
    g.run(1);
    // crossing 25 it takes the entry step and the shared-speed step in the same frame
    EXPECT_NEAR(g.find("wall")->y(), 25.1f - 10 * kFrame - 12 * kFrame, 1e-5);
    g.run(60);
    EXPECT_NEAR(g.find("wall")->y(), 25.1f - 22 * kFrame - 12, 1e-4);
}

TEST(Jiashi2, KeepsClosingAfterTheFighterLeavesUntilShitouStopsIt) {
    TestGame g(gameRegistry());
    g.load(R"({"entities": [
      {"name": "wall", "pos": [-20, 0], "collider": {"box": [2, 4]}, "behaviours": {"jiashi2": {"left": true}}},
      {"name": "stop", "tag": "shitou", "pos": [-5, 0], "collider": {"box": [2, 4]}}
    ]})");
    blackboard(*g).jiashi2.monsterSpeed = 0;
    g.run(1);  // both published heights are 0: closing
    // At -1000 the trigger condition no longer holds, so further sliding shows that peng stays set
    // once it is on.
    blackboard(*g).playerScript.y = blackboard(*g).playerScript_two.y = -1000;
    g.run(30);
    Entity* wall = g.find("wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->get<jiashi2>()->peng);
    // The stop zeroes pengSpeed and leaves peng true, so peng alone does not tell whether a wall
    // is still moving.
    EXPECT_EQ(wall->get<jiashi2>()->pengSpeed, 0);
    const float stopped = wall->x();
    // Both boxes are 2 wide, so they touch when the wall is at -7. Steps of 0.667 from -20 give
    // -7.33 after 19 frames and -6.67 after 20, so it stops a little inside the other box, not
    // exactly at its edge.
    EXPECT_GT(stopped, -8.0f);  // it reached the stop ...
    EXPECT_LT(stopped, -6.0f);  // ... and did not pass it
    g.run(30);
    EXPECT_EQ(wall->x(), stopped);
}

struct WallBoundCase {
    const char* name;
    const char* wall;
    float x, y;
    bool gone;
};

class WallBounds : public ::testing::TestWithParam<WallBoundCase> {};

TEST_P(WallBounds, WallLeavesOnlyPastItsBounds) {
    const WallBoundCase c = GetParam();
    TestGame g(gameRegistry());
    // jiashi2 takes its speed from the blackboard, zeroed below; the others have their own field.
    // No side is set either, so the wall stays where the case puts it and the bounds are tested at
    // that point.
    const std::string own = std::string(c.wall) == "jiashi2" ? "" : R"("monsterSpeed": 0)";
    g.load(sceneOf({piece("wall", "", 0, 0, 0, std::string("\"") + c.wall + "\": {" + own + "}")}));
    g.find("wall")->localPosition = {c.x, c.y, 0};
    blackboard(*g).jiashi2.monsterSpeed = 0;
    g.run(1);
    EXPECT_EQ(g.find("wall") == nullptr, c.gone);
}

// jiashi2 goes only beyond its limits, so -30, -100 and 100 themselves stay. kaiguanqiang goes on
// reaching 50 to either side and is not removed for its height, even at -500.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallBounds,
    ::testing::Values(WallBoundCase{"wallAtMinus30Stays", "jiashi2", 0, -30, false},
                      WallBoundCase{"wallBelowMinus30", "jiashi2", 0, -30.01f, true},
                      WallBoundCase{"wallAtLeftEdgeStays", "jiashi2", -100, 0, false},
                      WallBoundCase{"wallPastLeftEdge", "jiashi2", -100.01f, 0, true},
                      WallBoundCase{"wallAtRightEdgeStays", "jiashi2", 100, 0, false},
                      WallBoundCase{"wallPastRightEdge", "jiashi2", 100.01f, 0, true},
                      WallBoundCase{"swingWallAt50", "kaiguanqiang", 50, 30, true},
                      WallBoundCase{"swingWallAtMinus50", "kaiguanqiang", -50, 30, true},
                      WallBoundCase{"swingWallInside", "kaiguanqiang", 49.99f, -500, false},
                      WallBoundCase{"bossWallNeverLeaves", "jiashiboss", 500, -500, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A step is 1, so the first frame goes from -19.5 to -20.5. The wall then zeroes its own speed and
// is not put back to -20. Closing has a separate speed: 60 frames at 40 per second make 40
// sideways.
TEST(Jiashiboss, ParksOnceBelowMinus20AndKeepsClosing) {
    TestGame g(gameRegistry());
    g.load(sceneOf(
        {piece("wall", "", 0, -19.5f, 0, R"("jiashiboss": {"monsterSpeed": 60, "left": true})")}));
    g.run(1);
    Entity* wall = g.find("wall");
    EXPECT_NEAR(wall->y(), -20.5f, 1e-5);
    EXPECT_EQ(wall->get<jiashiboss>()->monsterSpeed, 0);
    g.run(59);
    EXPECT_NEAR(wall->y(), -20.5f, 1e-5);
    EXPECT_NEAR(wall->x(), 40.0f, 1e-3);
}

// Both walls carry the tag shitou, so each is what the other runs into. They meet after about 14
// frames, which leaves some 6 of the first 20 for moving apart again.
TEST(Kaiguanqiang, PairThatMeetsSwingsOpenAndSlidesOut) {
    TestGame g(gameRegistry());
    g.load(R"({"entities": [
      {"name": "l", "tag": "shitou", "pos": [-10, 0], "collider": {"box": [2, 4]},
       "behaviours": {"kaiguanqiang": {"monsterSpeed": 0, "left": true}}},
      {"name": "r", "tag": "shitou", "pos": [10, 0], "collider": {"box": [2, 4]},
       "behaviours": {"kaiguanqiang": {"monsterSpeed": 0, "right": true}}}
    ]})");
    g.run(20);  // 18 apart at 80 per second: they have met
    Entity* l = g.find("l");
    Entity* r = g.find("r");
    ASSERT_TRUE(l && r);
    // Both speeds are -40 although the walls part in opposite directions, because the left and
    // right flags decide the sign on x.
    EXPECT_EQ(l->get<kaiguanqiang>()->pengSpeed, -40);
    EXPECT_EQ(r->get<kaiguanqiang>()->pengSpeed, -40);
    EXPECT_LT(l->x(), -1.0f);
    EXPECT_GT(r->x(), 1.0f);
    g.run(100);  // back out to +-50 at 40 per second
    EXPECT_EQ(g.find("l"), nullptr);
    EXPECT_EQ(g.find("r"), nullptr);
}

// The left step adds 40 per second and the right step takes it away, so they cancel. peng is set
// in the scene, so the wall slides from the start and needs no trigger.
TEST(Walls, BothSidesSetMovesBothWaysAndStaysPutSideways) {
    for (const char* wall : {"jiashi2", "jiashiboss", "kaiguanqiang"}) {
        SCOPED_TRACE(wall);
        TestGame g(gameRegistry());
        g.load(sceneOf({piece(
            "wall", "", 3, 0, 0,
            std::string("\"") + wall + R"(": {"left": true, "right": true, "peng": true})")}));
        g.run(60);
        EXPECT_NEAR(g.find("wall")->x(), 3.0f, 1e-4);
    }
}

}  // namespace
}  // namespace tv::test
