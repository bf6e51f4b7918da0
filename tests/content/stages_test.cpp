// The later stages and the ending as shipped: the autopilot, with 999 spare fighters, clears each
// scene by its own end event within 6 minutes of game time and the game goes on to the scene the
// flow names; the staff roll sends the game round to stage 1 at a higher speed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "engine/game.h"
#include "engine/registry.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"

namespace tv {
namespace {

constexpr double kLimitSeconds = 6 * 60;  // game time the autopilot gets per scene
constexpr float kFrame = 1.0f / 60.0f;

// Hit points and positions of the elites and bosses in view, for the trace.
std::string bossReport(Game& g) {
    std::string out;
    Scene& s = g.scene();
    for (std::uint32_t slot : s.order()) {
        Entity* e = s.at(slot);
        if (!e || e->removing() || e->y() > 20) continue;
        for (const auto& b : e->behaviours) {
            const std::string_view n = b->className();
            const bool big = n.starts_with("jingyingbing") || n.starts_with("boss") ||
                             n.starts_with("BOSS") || n == "moster14Script" || n == "mosterTest1";
            const BehaviourClass* c = g.registry().find(n);
            const FieldInfo* hp = c ? c->field("hp") : nullptr;
            if (!big || !hp || hp->type != FieldType::Int) continue;
            out += " " + std::string(n) + "=" + std::to_string(*static_cast<int*>(hp->access(*b))) +
                   "@(" + std::to_string(static_cast<int>(e->x())) + "," +
                   std::to_string(static_cast<int>(e->y())) + ")";
        }
    }
    return out;
}

// One program run on the bundled scenes with headless ads and in-memory settings, played by the
// autopilot with 999 spare fighters.
struct AutopilotRun {
    HeadlessAds ads;
    MemorySettingsStorage* storage = nullptr;
    std::unique_ptr<Game> game;
    std::string error;  // a scene that failed to load

    AutopilotRun() {
        Services services;
        services.ads = &ads;
        auto st = std::make_unique<MemorySettingsStorage>();
        storage = st.get();
        game =
            std::make_unique<Game>(gameRegistry(), BuildList::bundled(), services, std::move(st));
        blackboard(*game).config.playerNum = 999;
    }

    // Plays `start` until another scene loads or `limit` seconds of game time have passed since
    // it loaded; returns the scene loaded next (-1: none). With TALVON_STAGE_TRACE set, prints a
    // line every 10 s of game time.
    int play(int start, double limit = kLimitSeconds) {
        Game& g = *game;
        if (Result<void> r = g.loadScene(start); !r) {
            error = r.error();
            return -1;
        }
        const double t0 = g.clock.time();
        const bool trace = std::getenv("TALVON_STAGE_TRACE") != nullptr;
        Autopilot pilot;
        double nextTrace = 10;
        while (g.clock.time() - t0 < limit) {
            const std::string press = pilot.decide(g, g.input);
            g.logic(kFrame);
            g.guiPass(960, 540, {}, press);
            if (!g.sceneError().empty()) {
                error = g.sceneError();
                return -1;
            }
            if (trace && g.clock.time() - t0 >= nextTrace) {
                nextTrace += 10;
                std::cout << "scene " << start << " t=" << static_cast<int>(g.clock.time() - t0)
                          << " lost " << blackboard(g).config.dead << " score "
                          << blackboard(g).config.playerScore << " entities "
                          << g.scene().liveCount() << " form " << blackboard(g).config.talvon
                          << " at ("
                          << (blackboard(g).config.talvon ? blackboard(g).playerScript_two.x
                                                          : blackboard(g).playerScript.x)
                          << ","
                          << (blackboard(g).config.talvon ? blackboard(g).playerScript_two.y
                                                          : blackboard(g).playerScript.y)
                          << ")" << bossReport(g) << std::endl;
            }
            if (g.scene().buildNumber() != start) {
                seconds = g.clock.time() - t0;
                return g.scene().buildNumber();
            }
        }
        seconds = g.clock.time() - t0;
        return -1;
    }

    double seconds = 0;  // game time the last `play` ran
};

struct StageCase {
    int scene;
    int next;
    const char* name;
};

void PrintTo(const StageCase& c, std::ostream* os) {
    *os << "scene " << c.scene << " (" << c.name << ")";
}

class StageClears : public ::testing::TestWithParam<StageCase> {};

// Each scene ends by its own end event: the elite boss, the boss or the sweeping gunner dies, the
// director stores the next stage and loads the next scene three seconds later. A stage that ends
// in its first minute and a half has lost its content (an end counter raised too early).
TEST_P(StageClears, AutopilotClearsItWithinSixMinutes) {
    const StageCase c = GetParam();
    AutopilotRun run;
    const int next = run.play(c.scene);
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(next, c.next) << "still running after " << run.seconds << " s";
    EXPECT_GT(run.seconds, 90.0) << "ended before its waves had played";
    RecordProperty("seconds_to_clear", static_cast<int>(run.seconds));
    std::cout << "scene " << c.scene << " (" << c.name << ") cleared in "
              << static_cast<int>(run.seconds) << " s of game time, "
              << blackboard(*run.game).config.dead << " fighters lost, score "
              << blackboard(*run.game).config.playerScore << std::endl;
}

INSTANTIATE_TEST_SUITE_P(
    LaterStages, StageClears,
    ::testing::Values(StageCase{7, 8, "stage 2, elite boss"}, StageCase{8, 9, "stage 2, boss"},
                      StageCase{9, 10, "stage 3, elite boss"}, StageCase{10, 11, "stage 3, boss"},
                      StageCase{11, 12, "stage 4, elite boss"}, StageCase{12, 13, "stage 4, boss"},
                      StageCase{13, 17, "stage 5"}, StageCase{17, 19, "final stage"}),
    [](const auto& info) { return "Scene" + std::to_string(info.param.scene); });

struct RoundCase {
    float speedBefore;
    float speedAfter;
};

class EndingGoesRound : public ::testing::TestWithParam<RoundCase> {};

// The staff roll's end marker reaches the middle of the screen: the game goes round to stage 1
// with the game speed 0.5 higher, stored for the title's "Continue", and stage 1 runs at it.
TEST_P(EndingGoesRound, ToStageOneFaster) {
    const RoundCase c = GetParam();
    AutopilotRun run;
    blackboard(*run.game).config.gameSpeed = c.speedBefore;
    ASSERT_EQ(run.play(19), 4) << run.error;
    Game& g = *run.game;
    EXPECT_FLOAT_EQ(blackboard(g).config.gameSpeed, c.speedAfter);
    EXPECT_FLOAT_EQ(g.settings.getFloat("gameSpeed"), c.speedAfter);
    EXPECT_EQ(g.settings.getInt("stage"), 12);
    EXPECT_EQ(blackboard(g).stageconfig.boss54, 0);
    g.frame(kFrame);  // stage 1's rules apply the speed before their first frame
    EXPECT_FLOAT_EQ(g.clock.timeScale, c.speedAfter);
    // the credits have played first: the roll takes 87 s of game time at any game speed
    EXPECT_GT(run.seconds, 75.0);
}

INSTANTIATE_TEST_SUITE_P(Ending, EndingGoesRound,
                         ::testing::Values(RoundCase{1.0f, 1.5f}, RoundCase{1.5f, 2.0f}),
                         [](const auto& info) {
                             return "FromSpeed" +
                                    std::to_string(static_cast<int>(info.param.speedBefore * 10));
                         });

}  // namespace
}  // namespace tv
