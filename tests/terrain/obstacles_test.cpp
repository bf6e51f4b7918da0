// Obstacles and pieces riding the shared scroll speed: heights, phases, drifters and clouds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/blackboard.h"
#include "terrain/bankScript.h"
#include "terrain/piaoL.h"
#include "terrain/piaoR.h"
#include "terrain/yunkezuan.h"
#include "terrain/yunkezuanhei.h"
#include "terrain_support.h"

namespace tv::test {
namespace {

// The shared speed starts at 10 per second, so 60 frames take a piece down by 10. The second
// piece, far down at -500, shows that no lower bound removes it.
TEST(Zhangai, RidesTheSharedScrollAndNeverRemovesItself) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("top", "", 0, 0, 0, R"("zhangai": {})"),
                    piece("deep", "", 0, -500, 0, R"("zhangai": {})")}));
    g.run(60);
    EXPECT_NEAR(g.find("top")->y(), -10.0f, 1e-4);
    blackboard(*g).zhangai.monsterSpeed = 0;  // a boss halts the scroll
    const float held = g.find("top")->y();
    g.run(60);
    EXPECT_EQ(g.find("top")->y(), held);
    ASSERT_NE(g.find("deep"), nullptr);
    EXPECT_LT(g.find("deep")->y(), -500.0f);
}

struct ScreenCase {
    const char* cls;
    float startY;
    int frames;
    float expectY;
};

class ScreenHeight : public ::testing::TestWithParam<ScreenCase> {};

// Half a second at 35 per second takes 5 to -12.5; a quarter of a second at 10 takes 10 to 7.5. A
// piece exactly at screen already rushes. dis lies far down at -100 so that no piece leaves during
// the run.
TEST_P(ScreenHeight, PieceWaitsOrCreepsAboveScreenAndRushesBelowIt) {
    const ScreenCase c = GetParam();
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("p", "", 0, c.startY, 0,
                          std::string("\"") + c.cls + R"(": {"screen": 5, "dis": -100})")}));
    g.run(c.frames);
    EXPECT_NEAR(g.find("p")->y(), c.expectY, 1e-4) << c.cls;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenHeight,
    ::testing::Values(ScreenCase{"zhangai0", 10, 60, 10},     // holds above screen
                      ScreenCase{"zhangai0", 5, 30, -12.5f},  // at screen: 35 per second
                      ScreenCase{"zhangai35", 10, 15, 7.5f},  // above screen: 10 per second
                      ScreenCase{"zhangai35", 5, 30, -12.5f}),
    [](const auto& info) {
        // Test names must be unique within a suite and both classes occur twice, so the row's
        // index is added.
        return std::string(info.param.cls) + "_" + std::to_string(info.index);
    });

TEST(Zhangai35, TakesBothStepsInTheFrameItCrossesScreenAndGoesAtDis) {
    TestGame g(gameRegistry());
    // From 5.083 the slow step of 0.167 gives 4.917, below screen, so the fast step of 0.583
    // follows in the same frame and gives 4.333.
    const float start = 5.0f + 10.0f * kFrame / 2;  // half a slow step above screen
    g.load(sceneOf({piece("p", "", 0, start, 0, R"("zhangai35": {"screen": 5, "dis": -20})")}));
    g.run(1);
    EXPECT_NEAR(g.find("p")->y(), start - 10.0f * kFrame - 35.0f * kFrame, 1e-5);
    int frames = 1;
    while (Entity* p = g.find("p")) {
        ASSERT_GT(p->y(), -20.0f) << "still there at or below dis";
        ASSERT_LT(frames, 100);
        g.run(1);
        ++frames;
    }
    // from 4.33 after the first frame at 35/60 per frame, it first reaches -20 in frame 43
    EXPECT_EQ(frames, 43);
}

struct PhaseCase {
    int num;
    float expectDegrees;  // after one second
    bool lifts;
};

class ZacenterPhase : public ::testing::TestWithParam<PhaseCase> {};

// Phases 1 and 3 turn by 30 degrees in a second, phase 4 lifts at 5 per second and the rest hold.
// The phase is set before the first frame, so no frame runs under a different one.
TEST_P(ZacenterPhase, EachPhaseSpinsHoldsOrLifts) {
    const PhaseCase c = GetParam();
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("c", "", 0, 0, 0, R"("zacenter": {})")}));
    blackboard(*g).zacenter.num = c.num;
    g.run(1);
    // the lift is undone by the descent whenever it takes the centre above 0
    EXPECT_NEAR(g.find("c")->y(), c.lifts ? 5.0f * kFrame : 0.0f, 1e-6);
    g.run(59);
    const float deg = g.find("c")->rotation().zDegrees();
    EXPECT_NEAR(deg, c.expectDegrees, 1e-2);
    // In phase 4 the centre is lifted and brought back over and over, so its final height is only
    // bounded: at most one lift step above 0 and one descent step of 0.167 below.
    EXPECT_LE(g.find("c")->y(), 5.0f * kFrame + 1e-6f);
    EXPECT_GE(g.find("c")->y(), -10.0f * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZacenterPhase,
                         ::testing::Values(PhaseCase{0, 0, false}, PhaseCase{1, 30, false},
                                           PhaseCase{2, 0, false}, PhaseCase{3, 30, false},
                                           PhaseCase{4, 0, true}, PhaseCase{5, 0, false}),
                         [](const auto& info) { return "num" + std::to_string(info.param.num); });

// At 10 per second the centre needs about 6 frames for the distance of 1; the rest show that it
// holds. It stops after the step that reaches or passes 0, so it may rest up to 0.167 below.
TEST(Zacenter, DescendsToTheMiddleAndHoldsThere) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("c", "", 0, 1, 0, R"("zacenter": {})")}));
    g.run(120);
    EXPECT_LE(g.find("c")->y(), 0.0f);
    EXPECT_GT(g.find("c")->y(), -10.0f * kFrame);
}

// Both pieces must go in the same frame, so the first to see des has to leave it set for the
// second.
TEST(Zacenai, EveryPieceGoesOnceTheRingIsCleared) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("a", "", 0, 0, 0, R"("zacenai": {})"),
                    piece("b", "", 5, 5, 0, R"("zacenai": {})")}));
    g.run(5);
    EXPECT_EQ(g.all("a").size() + g.all("b").size(), 2u);
    blackboard(*g).zacenai.des = true;
    g.run(1);
    EXPECT_EQ(g.find("a"), nullptr);
    EXPECT_EQ(g.find("b"), nullptr);
}

TEST(Drifters, FighterTouchSetsTheFlagAndTheMarkerClearsIt) {
    for (const char* side : {"L", "R"}) {
        SCOPED_TRACE(side);
        const std::string drifter = std::string("piao") + side;
        const std::string marker = std::string("p") + (side[0] == 'L' ? "l" : "r") + "f";
        TestGame g(gameRegistry());
        g.load(sceneOf({piece("fighter", "player", 0, 0, 1),
                        piece("drifter", "", 0, 0.5f, 1, "\"" + drifter + "\": {}"),
                        piece("marker", "", 50, 0, 1, "\"" + marker + "\": {}")}));
        BbDrifter& mine = side[0] == 'L' ? blackboard(*g).piaoL : blackboard(*g).piaoR;
        BbDrifter& other = side[0] == 'L' ? blackboard(*g).piaoR : blackboard(*g).piaoL;
        g.run(1);
        EXPECT_TRUE(mine.PL);
        EXPECT_FALSE(other.PL);
        const Entity* d = g.find("drifter");
        const EntityRef target = side[0] == 'L' ? d->get<piaoL>()->target : d->get<piaoR>()->target;
        EXPECT_EQ(target, g.find("fighter")->ref());
        // The marker waited 50 away and is now put on the other two. Drifter and fighter still
        // overlap, so the check also shows that a lasting touch does not leave the flag set.
        g.find("marker")->localPosition = {0, 0, 0};
        g.run(1);
        EXPECT_FALSE(mine.PL);
        EXPECT_EQ(blackboard(*g).config.hp, 0);
    }
}

// One step at 60 per second takes the left drifter from -99.5 past -100. That speed is set for
// piaoL alone; piaoR keeps its 10 and ends at -10.
TEST(Drifters, MoveAtTheirClassSpeedAndLeaveBelowMinus100) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("l", "", 0, -99.5f, 0, R"("piaoL": {})"),
                    piece("r", "", 0, 0, 0, R"("piaoR": {})")}));
    blackboard(*g).piaoL.monsterSpeed = 60;
    g.run(1);
    EXPECT_EQ(g.find("l"), nullptr);  // -100.5
    g.run(59);
    EXPECT_NEAR(g.find("r")->y(), -10.0f, 1e-4);
}

class CloudFade : public ::testing::TestWithParam<float> {};

// The touch is handled after the frame's move, so the cloud still sinks by 6 * dt and rises at 15
// per second only from the next frame. The fade takes 0.1 per frame, not per second, which is why
// two frame times are tried.
TEST_P(CloudFade, TouchedCloudLiftsAndFadesATenthPerFrame) {
    const float dt = GetParam();
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("fighter", "player", 0, 0, 1),
                    piece("cloud", "", 0, 0.5f, 1, R"("yunkezuan": {"monsterSpeed": 6})")}));
    g.run(1, dt);
    Entity* cloud = g.find("cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->get<yunkezuan>()->coll);
    EXPECT_NEAR(cloud->material.color.a, 0.9f, 1e-6);
    EXPECT_NEAR(cloud->y(), 0.5f - 6 * dt, 1e-6);  // this frame's move came before the turn
    g.run(1, dt);
    EXPECT_NEAR(cloud->y(), 0.5f - 6 * dt + 15 * dt, 1e-5);
    EXPECT_NEAR(cloud->material.color.a, 0.8f, 1e-6);
    int frames = 2;
    while (g.find("cloud") && frames < 30) {
        g.run(1, dt);
        ++frames;
    }
    // the tenth fade takes the alpha just below 0 and the next frame's bound test removes it,
    // whatever the frame time
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(blackboard(*g).config.hp, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, CloudFade, ::testing::Values(1.0f / 60, 1.0f / 30));

// A black cloud with its background strip, the main camera's music and a fighter far away.
std::string blackCloudScene(float cloudY, int cloudSpeed) {
    return sceneOf(
        {R"({"name": "cam", "camera": true, "audio": {"clip": "stage_theme", "loop": true, "play": true}})",
         piece("bank", "", 0, 50, 0,
               R"("bankScript": {"monsterSpeed": 10, "start": 50, "end": -500})"),
         piece("fighter", "player", 40, -10, 1),
         piece("cloud", "", 0, cloudY, 1,
               R"("yunkezuanhei": {"monsterSpeed": )" + std::to_string(cloudSpeed) +
                   R"(, "target": "@bank", "music2": "boss_theme"})")});
}

// A step is 1: the cloud goes from 1.5 to 0.5 with both speeds untouched, then to -0.5, where it
// zeroes its own speed and the strip's. It rests there and is not put back to 0.
TEST(BlackCloud, StopsItselfAndItsBackgroundAtMidScreen) {
    TestGame g(gameRegistry());
    g.load(blackCloudScene(1.5f, 60));
    g.run(1);
    EXPECT_EQ(g.find("cloud")->get<yunkezuanhei>()->monsterSpeed, 60);
    EXPECT_EQ(g.find("bank")->get<bankScript>()->monsterSpeed, 10);
    g.run(1);
    EXPECT_EQ(g.find("cloud")->get<yunkezuanhei>()->monsterSpeed, 0);
    EXPECT_EQ(g.find("bank")->get<bankScript>()->monsterSpeed, 0);
    const float y = g.find("cloud")->y();
    g.run(30);
    EXPECT_EQ(g.find("cloud")->y(), y);
}

TEST(BlackCloud, TouchOnTheWayDownChangesNothing) {
    TestGame g(gameRegistry());
    g.load(blackCloudScene(5, 60));
    Entity* fighter = g.find("fighter");
    fighter->localPosition = {0, 4.5f, 0};  // met well above the middle
    // The cloud comes to rest about 4.5 from the fighter's centre, within this radius of 6, so the
    // touch is not broken off and begun anew after the stop.
    fighter->collider.radius = 6;           // and still overlapping once the cloud has stopped
    g.run(60);
    // the overlap began above 0 and never restarted: the cloud stops inside the fighter and stays
    Entity* cloud = g.find("cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_FALSE(cloud->get<yunkezuanhei>()->coll);
    EXPECT_LE(cloud->y(), 0.0f);
    // Switching the music includes a playOnce event, so its absence shows that no switch took
    // place. The start of the stage music may still be in the list.
    for (const AudioEvent& e : g->audio.events()) EXPECT_NE(e.action, AudioEvent::Action::PlayOnce);
}

TEST(BlackCloud, TouchOnceStoppedRemovesItAtOnceAndSwitchesTheMusic) {
    TestGame g(gameRegistry());
    g.load(blackCloudScene(0, 0));
    g.run(5);
    ASSERT_NE(g.find("cloud"), nullptr);
    const std::uint32_t cam = g.find("cam")->id();
    // Taking the events so far drops those from loading and the first frames, so only what the
    // touch causes is compared below.
    g->audio.take();
    g.find("fighter")->localPosition = {0, 0.5f, 0};
    g.run(1);
    EXPECT_EQ(g.find("cloud"), nullptr);
    std::vector<std::string> seen;
    for (const AudioEvent& e : g->audio.events()) {
        ASSERT_EQ(e.entity, cam);
        seen.push_back(std::string(audioActionName(e.action)) + ":" + e.clip + ":" +
                       std::to_string(e.value));
    }
    // ElementsAre checks the order as well as the content. The values carry six decimals because
    // std::to_string prints a float that way.
    EXPECT_THAT(
        seen, ::testing::ElementsAre("stop:stage_theme:0.000000", "volume:stage_theme:1.000000",
                                     "playOnce:boss_theme:1.000000", "loop:stage_theme:1.000000"));
    EXPECT_EQ(blackboard(*g).config.hp, 0);
}

// One log entry in ten frames shows that the missing target is not reported anew in each frame,
// and the cloud still zeroes its own speed without a strip to stop.
TEST(BlackCloud, MissingBackgroundIsLoggedOnceAndTheCloudStillStops) {
    TestGame g(gameRegistry());
    g.load(sceneOf({piece("cloud", "", 0, 0, 0, R"("yunkezuanhei": {"monsterSpeed": 4})")}));
    g.run(10);
    int logs = 0;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Log &&
            e.text.find("yunkezuanhei.target") != std::string::npos)
            ++logs;
    EXPECT_EQ(logs, 1);
    EXPECT_EQ(g.find("cloud")->get<yunkezuanhei>()->monsterSpeed, 0);
}

}  // namespace
}  // namespace tv::test
