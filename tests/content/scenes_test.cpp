// Every scene of the bundled build list loads and plays its first half minute without a
// scene-data error. A build number without a file is skipped until the whole game is in:
// run with TALVON_REQUIRE_ALL_SCENES=1 to make a missing scene a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"

namespace tv::test {
namespace {

constexpr int kScenes = 20;

bool requireAllScenes() {
    const char* v = std::getenv("TALVON_REQUIRE_ALL_SCENES");
    return v && std::string(v) == "1";
}

// Log lines that report a fault of the scene data: a missing template, a link to the wrong kind
// of entity (these name the scene file), a frame-rate display without its text.
bool namesADataFault(const std::string& line) {
    return line.rfind("spawn: ", 0) == 0 || line.find(".json: ") != std::string::npos ||
           line.find("needs a text element") != std::string::npos;
}

TEST(BuildList, NumbersTwentyScenes) {
    EXPECT_EQ(BuildList::bundled().files.size(), static_cast<std::size_t>(kScenes));
}

class BundledScene : public ::testing::TestWithParam<int> {};

TEST_P(BundledScene, LoadsAndPlaysItsFirstHalfMinuteWithoutADataError) {
    const int n = GetParam();
    const BuildList builds = BuildList::bundled();
    if (builds.path(n).empty()) {
        if (requireAllScenes()) FAIL() << "scene " << n << " has no file in the build list";
        GTEST_SKIP() << "scene " << n << " has no file yet";
    }
    HeadlessAds ads;
    Services services;
    services.ads = &ads;
    GameOptions options;
    options.recordEvents = true;
    Game g(gameRegistry(), builds, services, std::make_unique<MemorySettingsStorage>(), options);
    blackboard(g).config.playerNum = 999;
    const Result<void> loaded = g.loadScene(n);
    ASSERT_TRUE(loaded.ok()) << loaded.error();

    // The autopilot plays, so that enemies die and their explosions are spawned; the check ends
    // when the scene moves on.
    Autopilot pilot;
    std::vector<std::string> faults;
    for (int f = 0; f < 30 * 60 && g.scene().buildNumber() == n; ++f) {
        const std::string press = pilot.decide(g, g.input);
        g.logic(1.0f / 60.0f);
        g.guiPass(960, 540, {}, press);
        for (const GameEvent& e : g.takeEvents()) {
            if (e.type == GameEvent::Type::Error &&
                e.text.find("is not in the build list") == std::string::npos)
                faults.push_back(e.text);
            if (e.type == GameEvent::Type::Log && namesADataFault(e.text)) faults.push_back(e.text);
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << "scene " << n << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(All, BundledScene, ::testing::Range(0, kScenes),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
}  // namespace tv::test
