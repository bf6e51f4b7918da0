// The frame: phase order, deferred removal, spawning, routines, contacts, time and scene loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "probes.h"
#include "test_support.h"

namespace tv::test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> logFrom(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : probeLog())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { probeLog().clear(); }
    TestGame g{probeRegistry()};
};

TEST_F(FrameTest, PhasesRunContactsThenUpdatesThenRoutinesThenGui) {
    g.load(R"({"entities": [
      {"name": "a", "pos": [0, 0], "collider": {"circle": 1},
       "behaviours": {"Probe": {"label": "a"}, "Waiter": {"seconds": 0}}},
      {"name": "b", "pos": [0.5, 0], "collider": {"circle": 1}, "behaviours": {"Probe": {"label": "b"}}}
    ]})");
    EXPECT_THAT(probeLog(), ElementsAre("a:awake", "b:awake"));
    probeLog().clear();
    g.run(2);
    EXPECT_THAT(probeLog(),
                ElementsAre("a:contact:b", "b:contact:a", "a:start", "a:update1", "waiter:first@1",
                            "waiter:started", "b:start", "b:update1", "a:gui", "b:gui",
                            // frame 2: the overlap persists, so no contact; the zero wait begun in
                            // frame 1 resumes after frame 2's per-frame work
                            "a:update2", "b:update2", "waiter:resumed@2", "a:gui", "b:gui"));
}

TEST_F(FrameTest, HooksABaseBetweenDeclaresRunLikeTheClassesOwn) {
    g.load(R"({"entities": [{"name": "a", "behaviours": {"Heir": {}}}]})");
    g.run(2);
    EXPECT_THAT(probeLog(), ElementsAre("heir:update1", "heir:gui1", "heir:update2", "heir:gui2"));
    // one spawned in a frame shows its before-start GUI in that frame's pass
    probeLog().clear();
    g->scene().spawn(*g.find("a"), {}, {});
    g->guiPass(960, 540);
    EXPECT_THAT(probeLog(), ElementsAre("heir:gui2", "heir:early2"));
}

TEST_F(FrameTest, ChildrenMoveTurnAndScaleWithTheirParents) {
    g.load(R"({"entities": [{"name": "p", "pos": [10, 5], "rotZ": 90, "scale": 2, "children": [
      {"name": "c", "pos": [1, 0], "rotZ": 90, "children": [{"name": "gc", "pos": [1, 0]}]}]}]})");
    Entity& c = *g.find("c");
    Entity& gc = *g.find("gc");
    auto near = [](Vec3 a, Vec3 b) {
        return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
               std::fabs(a.z - b.z) < 1e-5f;
    };
    // the parent's turn and scale carry the child's offset; the child's turn adds to its own
    EXPECT_TRUE(near(c.position(), {10, 7, 0}));
    EXPECT_NEAR(c.rotation().zDegrees(), 180, 1e-3);
    EXPECT_TRUE(near(c.lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(near(gc.position(), {8, 7, 0}));
    // own axes are turned half round: forward along x goes left in the world
    gc.translate({1, 0, 0});
    EXPECT_TRUE(near(gc.position(), {7, 7, 0}));
    gc.translateWorld({0, 1, 0});
    EXPECT_TRUE(near(gc.position(), {7, 8, 0}));
    gc.setPosition({3, 4, 0});
    EXPECT_TRUE(near(gc.position(), {3, 4, 0}));
    EXPECT_TRUE(near(gc.localPosition, {3.5f, 1.5f, 0}));  // (7, 3) in the turned axes, halved
}

TEST_F(FrameTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    g.load(R"({"entities": [
      {"name": "a", "behaviours": {"Probe": {"label": "a", "removeAt": 1}, "Waiter": {"seconds": 0.05}},
       "children": [{"name": "gun", "behaviours": {"Probe": {"label": "gun"}}}]},
      {"name": "b", "behaviours": {"Probe": {"label": "b", "watch": "@a"}}}
    ]})");
    probeLog().clear();
    g.run(1);
    // a asked for its removal in its own update; b still sees it later in the same frame, and
    // the child still runs its step
    EXPECT_THAT(logFrom("b:"), ElementsAre("b:start", "b:update1", "b:sees", "b:gui"));
    EXPECT_THAT(logFrom("gun:"), ElementsAre("gun:start", "gun:update1"));
    probeLog().clear();
    g.run(10);
    EXPECT_EQ(g.find("a"), nullptr);
    EXPECT_EQ(g.find("gun"), nullptr);
    EXPECT_EQ(g->pendingRoutines(), 0u);
    EXPECT_TRUE(logFrom("waiter:").empty()) << "a removed entity's routine must end with it";
    EXPECT_EQ(logFrom("b:")[1], "b:lost");
}

TEST_F(FrameTest, WhatTheSceneLoadRemovesIsGoneBeforeTheFirstFrame) {
    g.load(R"({"entities": [
      {"name": "a", "pos": [0, 0], "collider": {"circle": 1}, "behaviours": {"Probe": {"label": "a", "removeAt": 0}}},
      {"name": "b", "pos": [0.5, 0], "collider": {"circle": 1}, "behaviours": {"Probe": {"label": "b", "watch": "@a"}}}
    ]})");
    // a asked for its removal in its creation step, inside the load: it meets nothing, takes no
    // step and draws nothing in the scene's first frame
    EXPECT_EQ(g->scene().liveCount(), 1u);
    probeLog().clear();
    g.run(1);
    EXPECT_THAT(probeLog(), ElementsAre("b:start", "b:update1", "b:lost", "b:gui"));
}

TEST_F(FrameTest, SpawnRunsCreationNowAndTheFirstStepNextFrame) {
    g.load(
        R"({"templates": [{"name": "shot", "tag": "bullet", "behaviours": {"Probe": {"label": "shot"}},
                              "children": [{"name": "trail", "pos": [0, -1]}]}],
               "entities": [{"name": "gun", "behaviours": {"Spawner": {"tmpl": "@shot", "at": 1}}}]})");
    g.run(1);
    EXPECT_THAT(probeLog(), ElementsAre("spawner:before", "shot:awake", "spawner:after"));
    Entity* shot = g.find("shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->tag, "bullet");
    EXPECT_FLOAT_EQ(shot->x(), 1);
    EXPECT_FLOAT_EQ(shot->y(), 2);
    EXPECT_NEAR(shot->rotation().zDegrees(), 90, 1e-3);
    // the child follows the copy's transform: (0,-1) turned by 90 degrees is (1,0)
    Entity* trail = g.find("trail");
    ASSERT_NE(trail, nullptr);
    EXPECT_NEAR(trail->x(), 2, 1e-5);
    EXPECT_NEAR(trail->y(), 2, 1e-5);
    probeLog().clear();
    g.run(1);
    EXPECT_THAT(probeLog(), ElementsAre("shot:start", "shot:update2", "shot:gui"));
}

struct WaitCase {
    float timeScale;
    float seconds;
    int expectedFrame;  // frame in which the step after the wait runs (-1: never)
};

class RoutineTiming : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override { probeLog().clear(); }
};

TEST_P(RoutineTiming, WaitEndsInTheFirstFrameWhoseClockHasReachedIt) {
    const WaitCase c = GetParam();
    TestGame g(probeRegistry());
    g->clock.timeScale = c.timeScale;
    g.load(R"({"entities": [{"name": "w", "behaviours": {"Waiter": {"seconds": )" +
           std::to_string(c.seconds) + "}}}]}");
    g.run(400);
    // the first step runs inside the start call, before it returns
    ASSERT_GE(probeLog().size(), 2u);
    EXPECT_EQ(probeLog()[0], "waiter:first@1");
    EXPECT_EQ(probeLog()[1], "waiter:started");
    if (c.expectedFrame < 0) EXPECT_EQ(probeLog().size(), 2u);
    else
        EXPECT_THAT(logFrom("waiter:resumed"),
                    ElementsAre("waiter:resumed@" + std::to_string(c.expectedFrame)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineTiming,
                         ::testing::Values(WaitCase{1.0f, 3.0f,
                                                    181},  // started at 1/60 s: due 3 + 1/60
                                           WaitCase{1.5f, 3.0f, 121},  // frames of 1/40 s
                                           WaitCase{0.0f, 3.0f, -1},   // the clock stands still
                                           WaitCase{1.0f, 0.5f, 31}));

TEST_F(FrameTest, RoutinesDueTogetherRunInStartOrderAndEndWithTheirScene) {
    g.load(R"({"entities": [{"name": "e", "behaviours": {"EveryFrame": {"seconds": 0.05}}}]})");
    g.run(8);
    // started in frames 1..5 with 0.05 s waits: each resumes 3 frames later, in start order
    EXPECT_THAT(probeLog(), ElementsAre("1->4", "2->5", "3->6", "4->7", "5->8"));
    EXPECT_EQ(g->pendingRoutines(), 3u);
    g.load(R"({"entities": []})");
    EXPECT_EQ(g->pendingRoutines(), 0u);
}

TEST_F(FrameTest, ContactsAreReportedOncePerNewOverlapToBothSides) {
    // b sweeps up through a, leaves it, and is then put back
    g.load(R"({"entities": [
      {"name": "a", "pos": [0, 0], "collider": {"box": [2, 2]}, "behaviours": {"Probe": {"label": "a"}}},
      {"name": "b", "pos": [0, -3], "collider": {"circle": 0.5}, "behaviours": {"Probe": {"label": "b", "speedY": 60}}},
      {"name": "c", "pos": [10, 10], "collider": {"circle": 0.5}}
    ]})");
    probeLog().clear();
    g.run(8);  // y: -3 at frame 1 .. +4 after frame 7
    EXPECT_THAT(logFrom("a:contact"), ElementsAre("a:contact:b"));
    EXPECT_THAT(logFrom("b:contact"), ElementsAre("b:contact:a"));
    Entity* b = g.find("b");
    b->get<Probe>()->speedY = 0;
    b->localPosition = {0, 0, 0};
    probeLog().clear();
    g.run(3);
    EXPECT_THAT(logFrom("a:contact"), ElementsAre("a:contact:b"));
}

TEST_F(FrameTest, ContactsUseThePositionsAtTheStartOfTheFrame) {
    // b starts overlapping a and moves out during frame 1: the contact is still reported
    g.load(R"({"entities": [
      {"name": "a", "collider": {"circle": 1}, "behaviours": {"Probe": {"label": "a"}}},
      {"name": "b", "pos": [0, 1.5], "collider": {"circle": 1}, "behaviours": {"Probe": {"label": "b", "speedY": 600}}}
    ]})");
    g.run(1);
    EXPECT_THAT(logFrom("a:contact"), ElementsAre("a:contact:b"));
}

TEST_F(FrameTest, TimeScaleZeroFreezesClockSceneTimeFrameTimeAndWaits) {
    g.load(R"({"entities": [{"name": "t", "behaviours": {"TimeScaler": {"scale": 0, "at": 10},
                                                          "Waiter": {"seconds": 0.5}}}]})");
    g.run(10);
    const double clock = g->clock.time(), scene = g->clock.sceneTime();
    EXPECT_NEAR(clock, 10.0 / 60, 1e-6);
    g.run(100);
    EXPECT_EQ(g->clock.time(), clock);
    EXPECT_EQ(g->clock.sceneTime(), scene);
    EXPECT_EQ(g->clock.dt(), 0.0f);
    EXPECT_TRUE(logFrom("waiter:resumed").empty());
    // frozen after frame 10 at 10/60 s; the wait ends at 31/60 s, 21 running frames later
    g->clock.timeScale = 1;
    g.run(40);
    EXPECT_THAT(logFrom("waiter:resumed"), ElementsAre("waiter:resumed@131"));
}

TEST_F(FrameTest, ClockCountsFramesExactlyAtAConstantStep) {
    g.load(R"({"entities": []})");
    g.run(6000);
    EXPECT_EQ(g->clock.time(), 6000 * double(1.0f / 60.0f));
    EXPECT_EQ(static_cast<int>(static_cast<float>(g->clock.time())), 100);
}

TEST_F(FrameTest, MessagesReachEveryBehaviourOfTheEntity) {
    g.load(R"({"entities": [{"name": "cam", "camera": true,
                              "behaviours": {"Probe": {"label": "p1"}, "AllTypes": {}}}]})");
    Entity* cam = g->scene().mainCamera();
    ASSERT_NE(cam, nullptr);
    probeLog().clear();
    g->sendMessage(*cam, "fadeOut");
    EXPECT_THAT(probeLog(), ElementsAre("p1:msg:fadeOut"));
}

TEST_F(FrameTest, SceneLoadAtTheEndOfTheFrameKeepsTheSharedState) {
    BuildList builds;
    builds.dir = TALVON_TEST_FIXTURES;
    builds.files = {"two_probes.json"};
    TestGame t(probeRegistry(), builds);
    t.load(
        R"({"entities": [{"name": "x", "behaviours": {"Probe": {"label": "x"}, "Loader": {"at": 2, "scene": 0}}}]})");
    probeState(*t).score = 1234;
    probeLog().clear();
    t.run(2);
    // the load comes at the end of frame 2's logic phases: x still updates in frame 2, and the
    // new scene's entities are created but not started, so nothing draws in that GUI pass
    EXPECT_THAT(probeLog(),
                ElementsAre("x:start", "x:update1", "x:gui", "x:update2", "p:awake", "q:awake"));
    EXPECT_EQ(t->scene().buildNumber(), 0);
    EXPECT_EQ(probeState(*t).score, 1234);
    EXPECT_NEAR(t->clock.sceneTime(), 0, 1e-12);
    t.run(1);
    EXPECT_NEAR(t->clock.sceneTime(), 1.0 / 60, 1e-7);
}

}  // namespace
}  // namespace tv::test
