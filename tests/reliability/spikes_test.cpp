// Frame-time spikes: a stage played by the autopilot through stalls of 0.3 s and frames of
// exactly 0 s keeps every rule that can be watched from outside: time never runs back and
// stands still in an empty frame, the fighter stays in its area, guns fire at most once a
// frame, positions stay numbers, the fade stays within its opacity, and the run is repeatable.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../engine/test_support.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/replay.h"
#include "player/fighter.h"

namespace tv::test {
namespace {

const std::string kFixtures = std::string(TALVON_TEST_FIXTURES) + "/../reliability/fixtures";

struct Stage {
    const char* name;
    BuildList builds;
    int scene;
    int guns;  // guns of the fighter forms the stage has (0: not checked)
};

// 0.3 s stalls, single empty frames and runs of three, between steady 1/60 s frames.
float spiky(int i) {
    if (i % 50 == 49) return 0.3f;
    if (i % 37 >= 5 && i % 37 <= 7) return 0.0f;
    if (i % 11 == 0) return 0.0f;
    return 1.0f / 60;
}

struct Outcome {
    std::uint64_t hash = 0;
    std::vector<std::string> broken;  // the first rules seen broken
    int shots = 0;
};

Outcome play(const Stage& st, int frames) {
    Outcome out;
    auto broke = [&](std::uint64_t frame, const std::string& what) {
        if (out.broken.size() < 10)
            out.broken.push_back("frame " + std::to_string(frame) + ": " + what);
    };
    TestGame g(gameRegistry(), st.builds);
    blackboard(*g).config.playerNum = 999;  // keep the run on the stage
    if (!g->loadScene(st.scene)) {
        broke(0, "cannot load: " + g->sceneError());
        return out;
    }
    Autopilot pilot;
    int deadBefore = blackboard(*g).config.dead;
    for (int i = 0; i < frames; ++i) {
        const float dt = spiky(i);
        const double before = g->clock.time(), sceneBefore = g->clock.sceneTime();
        const int sceneNo = g->scene().buildNumber();
        g->takeEvents();
        const std::string press = pilot.decide(*g, g->input);
        g->logic(dt);
        g->guiPass(960, 540, {}, press);
        const std::uint64_t f = g->frameNumber();
        if (!g->sceneError().empty()) broke(f, "scene error: " + g->sceneError());
        const bool sameScene = g->scene().buildNumber() == sceneNo;
        if (g->clock.time() < before) broke(f, "the clock ran back");
        if (dt == 0 && sameScene &&
            (g->clock.time() != before || g->clock.sceneTime() != sceneBefore))
            broke(f, "time passed in an empty frame");
        bool hasConfig = false;
        int shots = 0;
        for (const GameEvent& e : g->events())
            if (e.type == GameEvent::Type::Spawn && e.text == "shot") ++shots;
        out.shots += shots;
        if (st.guns && shots > st.guns)
            broke(f, std::to_string(shots) + " shots from " + std::to_string(st.guns) + " guns");
        Scene& s = g->scene();
        for (std::uint32_t slot : s.order()) {
            Entity* e = s.at(slot);
            if (!e || e->removing() || e->isTemplate()) continue;
            const Vec3 p = e->position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                broke(f, e->name + " is not at a number");
            hasConfig = hasConfig || e->find("config");
            if ((e->find("playerScript") || e->find("playerScript_two")) &&
                (p.x < kFighterMinX - 1e-4f || p.x > kFighterMaxX + 1e-4f ||
                 p.y < kFighterMinY - 1e-4f || p.y > kFighterMaxY + 1e-4f))
                broke(f, e->name + " left the fighter area at (" + std::to_string(p.x) + ", " +
                             std::to_string(p.y) + ")");
        }
        if (hasConfig && sameScene &&
            blackboard(*g).config.Timeload != static_cast<int>(static_cast<float>(g->clock.time())))
            broke(f, "config.Timeload is not the clock's whole seconds");
        if (blackboard(*g).config.playerNum < 0) broke(f, "negative lives");
        if (blackboard(*g).config.dead < deadBefore) broke(f, "the loss counter went down");
        deadBefore = blackboard(*g).config.dead;
        for (const GuiElement& e : g->gui.elements())
            if (!(e.color.a >= 0 && e.color.a <= 1))
                broke(f, "GUI opacity " + std::to_string(e.color.a) + " for " + e.text);
    }
    out.hash = stateHash(*g);
    return out;
}

class FrameSpikes : public ::testing::TestWithParam<Stage> {};

TEST_P(FrameSpikes, BreakNoRuleAndPlayTheSameEveryTime) {
    const Stage& st = GetParam();
    if (st.builds.path(st.scene).empty())
        GTEST_SKIP() << "no scene " << st.scene << " in the build list yet";
    const int frames = 60 * 75;  // about a minute of game time with the stalls
    const Outcome a = play(st, frames);
    for (const std::string& b : a.broken) ADD_FAILURE() << st.name << ": " << b;
    EXPECT_GT(a.shots, 100) << "the fighter fired";
    const Outcome again = play(st, frames);
    EXPECT_EQ(a.hash, again.hash) << "the same frame times give the same game";
}

BuildList fixtureBuilds() {
    BuildList b;
    b.dir = kFixtures;
    b.files = {"spike_stage.json"};
    return b;
}

INSTANTIATE_TEST_SUITE_P(Stages, FrameSpikes,
                         ::testing::Values(Stage{"fixture", fixtureBuilds(), 0, 2},
                                           Stage{"stage1a", BuildList::bundled(), 4, 0},
                                           Stage{"stage2a", BuildList::bundled(), 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::test
