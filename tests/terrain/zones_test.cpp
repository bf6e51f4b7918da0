// Speed zones, the looping background strip and the piece that faces the fighter.
#include <gtest/gtest.h>

#include "game/blackboard.h"
#include "game/rules.h"
#include "terrain/bankScript.h"
#include "terrain/yunkezuan.h"
#include "terrain_support.h"

namespace tv::test {
namespace {

// Zone rows place an entity at a given height, run one frame and compare eight speeds gathered
// from the blackboard and two behaviours; longer tests check repeated writes, firing order and
// what outlasts a stage reset. Strip rows follow a background piece through its jump, and the last
// tests check which way a turret faces. Expected and measured speeds are both filled by position,
// so they depend on the member order here.
struct Speeds {
    int zhangai, paolp, piaoL, piaoR, jiashi2, outSpeed, bank, cloud;
};
// The last two values repeat the monsterSpeed given to bank and cloud in the zone scene, so the
// two places must change together; the others are the blackboard's own starting values.
constexpr Speeds kUntouched{10, 10, 10, 10, 5, 10, 10, 10};

struct ZoneCase {
    const char* name;
    const char* behaviour;
    float y;
    Speeds expect;
    bool removed;
};

class SpeedZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(SpeedZone, FirstFrameWritesTheZoneSpeeds) {
    const ZoneCase c = GetParam();
    TestGame g(gameRegistry());
    // Bank and cloud are present even when the zone targets neither, so a stray write to them
    // shows. Bank stands 550 above its end and cannot jump back during the single frame.
    g.load(sceneOf({piece("bank", "", 0, 50, 0,
                          R"("bankScript": {"monsterSpeed": 10, "start": 50, "end": -500})"),
                    piece("cloud", "", 0, 50, 0, R"("yunkezuan": {"monsterSpeed": 10})"),
                    piece("zone", "", 0, c.y, 0, c.behaviour)}));
    g.run(1);
    const Blackboard& bb = blackboard(*g);
    // Every member is an int, so a swapped pair would still compile and compare the wrong speeds.
    const Speeds got{bb.zhangai.monsterSpeed,
                     bb.paolp.monsterSpeed,
                     bb.piaoL.monsterSpeed,
                     bb.piaoR.monsterSpeed,
                     bb.jiashi2.monsterSpeed,
                     bb.paolp35.outSpeed,
                     g.find("bank")->get<bankScript>()->monsterSpeed,
                     g.find("cloud")->get<yunkezuan>()->monsterSpeed};
    const Speeds& e = c.expect;
    EXPECT_EQ(got.zhangai, e.zhangai);
    EXPECT_EQ(got.paolp, e.paolp);
    EXPECT_EQ(got.piaoL, e.piaoL);
    EXPECT_EQ(got.piaoR, e.piaoR);
    EXPECT_EQ(got.jiashi2, e.jiashi2);
    EXPECT_EQ(got.outSpeed, e.outSpeed);
    EXPECT_EQ(got.bank, e.bank);
    EXPECT_EQ(got.cloud, e.cloud);
    EXPECT_EQ(g.find("zone") == nullptr, c.removed);
    EXPECT_EQ(bb.paolp35.monsterSpeed, 35);
}

// Row pairs bracket the heights: tiaozhengsudu acts at 19 but not at 19.5, tiaozhengsuduALL at 22
// but not at 22.5. jiasu passes bspeed to jiashi2 and bspeed minus 2 to its target, so 15 gives 15
// and 13. jiasu2 gets the same fields yet changes only outSpeed, from 10 to 35.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedZone,
    ::testing::Values(
        ZoneCase{"jiasuAtItsHeight",
                 R"("jiasu": {"bspeed": 15, "target": "@bank"})",
                 20,
                 {10, 10, 10, 10, 15, 10, 13, 10},
                 true},
        ZoneCase{"jiasuAbove", R"("jiasu": {"bspeed": 15, "target": "@bank"})", 25, kUntouched,
                 false},
        ZoneCase{"jiasu2AtItsHeight",
                 R"("jiasu2": {"bspeed": 15, "target": "@bank"})",
                 20,
                 {10, 10, 10, 10, 5, 35, 10, 10},
                 true},
        ZoneCase{"jiasu2Above", R"("jiasu2": {})", 25, kUntouched, false},
        ZoneCase{"slowZoneAtItsHeight",
                 R"("tiaozhengsudu": {"monsterSpeed": 0, "target": "@cloud"})",
                 19,
                 {3, 3, 10, 10, 5, 10, 10, 3},
                 false},
        ZoneCase{"slowZoneAbove", R"("tiaozhengsudu": {"monsterSpeed": 0, "target": "@cloud"})",
                 19.5f, kUntouched, false},
        ZoneCase{"slowZoneAtItsEnd",
                 R"("tiaozhengsudu": {"monsterSpeed": 0, "target": "@cloud"})",
                 -5,
                 {3, 3, 10, 10, 5, 10, 10, 3},
                 true},
        ZoneCase{"slowAllAtItsHeight",
                 R"("tiaozhengsuduALL": {})",
                 22,
                 {3, 3, 3, 3, 5, 10, 10, 10},
                 false},
        ZoneCase{"slowAllAbove", R"("tiaozhengsuduALL": {})", 22.5f, kUntouched, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedZones, SlowZonesOverrideOtherWritersEveryFrame) {
    for (const char* zone :
         {R"("tiaozhengsudu": {"monsterSpeed": 0})", R"("tiaozhengsuduALL": {})"}) {
        SCOPED_TRACE(zone);
        TestGame g(gameRegistry());
        g.load(sceneOf({piece("zone", "", 0, 10, 0, zone)}));
        for (int i = 0; i < 3; ++i) {
            // One value lies below 3 and the other above it, so reading 3 for both shows an
            // overwrite, not a lower or upper limit.
            blackboard(*g).zhangai.monsterSpeed = 0;  // a boss halting the scroll
            blackboard(*g).paolp.monsterSpeed = 10;   // the stage director's restore
            g.run(1);
            EXPECT_EQ(blackboard(*g).zhangai.monsterSpeed, 3);
            EXPECT_EQ(blackboard(*g).paolp.monsterSpeed, 3);
        }
        EXPECT_NE(g.find("zone"), nullptr);
    }
}

TEST(SpeedZones, DriftersStaySlowInLaterStagesWhileTheScrollIsRestored) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("zone", "", 0, 0, 0, R"("tiaozhengsuduALL": {})")}));
    g.run(1);
    // Puts zhangai back to 10 but leaves piaoR at the 3 the zone wrote. Over 60 frames, one
    // second, the rock therefore falls 10 and the drifter 3.
    stagereset(blackboard(*g));  // what the end of the stage or a continue puts back
    g.load(sceneOf({piece("drifter", "", 0, 0, 0, R"("piaoR": {})"),
                    piece("rock", "", 0, 0, 0, R"("zhangai": {})")}));
    g.run(60);
    EXPECT_NEAR(g.find("drifter")->y(), -3.0f, 1e-4);
    EXPECT_NEAR(g.find("rock")->y(), -10.0f, 1e-4);
}

TEST(SpeedZones, TwoSpeedUpZonesFireInTheOrderTheyReachTheirHeight) {
    TestGame g(gameRegistry());
    // listed high one first: the order is the heights', not the scene's
    g.load(
        sceneOf({piece("bank", "", 0, 50, 0,
                       R"("bankScript": {"monsterSpeed": 10, "start": 50, "end": -500})"),
                 piece("late", "", 0, 23, 0, R"("jiasu": {"bspeed": 7, "target": "@bank"})"),
                 piece("early", "", 0, 21, 0, R"("jiasu": {"bspeed": 20, "target": "@bank"})")}));
    const auto* bank = g.find("bank")->get<bankScript>();
    // In these 8 frames the early zone must fall 1 unit and the late one less than 3, which at 60
    // frames a second puts their fall speed between 7.5 and 22.5.
    g.run(8);  // the low one has passed 20
    EXPECT_EQ(g.find("early"), nullptr);
    EXPECT_NE(g.find("late"), nullptr);
    EXPECT_EQ(blackboard(*g).jiashi2.monsterSpeed, 20);
    EXPECT_EQ(bank->monsterSpeed, 18);
    // The last zone to fire wins: bank drops from 18 to 5, which is 7 minus 2. Firing in scene
    // order would leave 20 and 18 instead.
    g.run(12);
    EXPECT_EQ(g.find("late"), nullptr);
    EXPECT_EQ(blackboard(*g).jiashi2.monsterSpeed, 7);
    EXPECT_EQ(bank->monsterSpeed, 5);
}

struct StripCase {
    const char* name;
    int speed;
    float y0;
    double start, end;
    int frames;
    float expectY;
};

class Strip : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strip, ScrollsDownAndJumpsBackAtItsEnd) {
    const StripCase c = GetParam();
    TestGame g(gameRegistry());
    std::ostringstream b;
    // 17 digits carry a double through text unchanged. With the default 6, the end in doubleEndMet
    // would be written as 0.1, just below the strip's height, and the jump would not come.
    b.precision(17);
    b << R"("bankScript": {"monsterSpeed": )" << c.speed << R"(, "start": )" << c.start
      << R"(, "end": )" << c.end << "}";
    g.load(R"({"entities": [{"name": "strip", "pos": [3, )" + std::to_string(c.y0) +
           R"(, 2], "behaviours": {)" + b.str() + "}}]}");
    g.find("strip")->localPosition.y = c.y0;  // exactly, whatever the text did
    g.run(c.frames);
    const Entity* s = g.find("strip");
    EXPECT_NEAR(s->y(), c.expectY, 1e-4);
    EXPECT_EQ(s->x(), 3.0f);
    EXPECT_EQ(s->position().z, 2.0f);
}

// At speed 60 a frame moves 1 unit, so the tenth frame reaches -10, passes -9.5 and ends at 10
// within that same frame. The next pass, from 10 to -10, takes 20 more, hence 30 for loopsAgain.
// doubleEndMet shows that merely equalling the end is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, Strip,
    ::testing::Values(StripCase{"beforeItsEnd", 60, 0, 10, -9.5, 9, -9},
                      StripCase{"pastItsEnd", 60, 0, 10, -9.5, 10, 10},
                      StripCase{"loopsAgain", 60, 0, 10, -9.5, 30, 10},
                      StripCase{"startBelowEnd", 60, 0, -5, 5, 7, -5},  // jumps back every frame
                      StripCase{"standingStartBelowEnd", 0, 0, -5, 5, 1, -5},
                      // 0.1f is a little above 0.1: compared in double it has not reached its end
                      StripCase{"doubleEndJustBelow", 0, 0.1f, 50, 0.1, 3, 0.1f},
                      StripCase{"doubleEndMet", 0, 0.1f, 50, static_cast<double>(0.1f), 1, 50}),
    [](const auto& info) { return std::string(info.param.name); });

struct LookCase {
    const char* name;
    // An offset from the turret, not a world position; the test adds the turret's own (1, 1, 0).
    Vec3 target;
    Vec3 forward;  // expected world direction of the piece's +z axis
};

class LookPlayer : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookPlayer, ForwardAxisPointsAtTheTarget) {
    const LookCase c = GetParam();
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("turret", "", 1, 1, 0, R"("lookplayer": {"target": "@fighter"})", 45),
                    piece("fighter", "player", 0, 0, 0)}));
    g.find("fighter")->localPosition = Vec3{1, 1, 0} + c.target;
    g.run(1);
    const Vec3 f = g.find("turret")->rotation().rotate({0, 0, 1});
    EXPECT_NEAR(f.x, c.forward.x, 1e-5);
    EXPECT_NEAR(f.y, c.forward.y, 1e-5);
    EXPECT_NEAR(f.z, c.forward.z, 1e-5);
    // A turn about z leaves the +z axis where it is, so the checks above would also accept the
    // turret's initial 45 degrees. Only this comparison shows that it was replaced.
    if (c.target == Vec3{}) {
        EXPECT_EQ(g.find("turret")->rotation(), Quat::identity());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LookPlayer,
                         ::testing::Values(LookCase{"right", {10, 0, 0}, {1, 0, 0}},
                                           LookCase{"straightUp", {0, 5, 0}, {0, 1, 0}},
                                           LookCase{"belowLeft", {-3, -4, 0}, {-0.6f, -0.8f, 0}},
                                           LookCase{"sameSpotGivesIdentity", {0, 0, 0}, {0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LookPlayerTarget, KeepsItsTurnOnceTheTargetIsGone) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("turret", "", 0, 0, 0, R"("lookplayer": {"target": "@fighter"})"),
                    piece("fighter", "player", 10, 0, 0)}));
    g.run(1);
    // Taken while the turret faces +x, so falling back to identity once the fighter is gone would
    // be noticed.
    const Quat turned = g.find("turret")->rotation();
    g->scene().requestRemove(*g.find("fighter"));
    g.run(3);
    EXPECT_EQ(g.find("turret")->rotation(), turned);
}

}  // namespace
}  // namespace tv::test
