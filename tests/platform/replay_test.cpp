// Replays play back to the same state, and a changed recording is caught.
#include "platform/headless/replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"

namespace tv::test {
namespace {

const std::string kScene = std::string(TALVON_TEST_FIXTURES) + "/sim_demo.json";

std::string record(int frames) {
    const std::string path = "/tmp/talvon-replay-" + std::to_string(::getpid()) + ".jsonl";
    Game g(gameRegistry(), BuildList::bundled(), {}, std::make_unique<MemorySettingsStorage>());
    g.settings.setInt("HighS", 77);
    Recorder rec;
    EXPECT_TRUE(rec.open(path, g, kScene));
    EXPECT_TRUE(g.loadSceneFile(kScene).ok());
    Autopilot pilot;
    for (int i = 0; i < frames; ++i) {
        const std::string press = pilot.decide(g, g.input);
        rec.frame(1.0f / 60, g.input, press);
        g.logic(1.0f / 60);
        g.guiPass(960, 540, {}, press);
        rec.after(g);
    }
    return path;
}

TEST(Replay, PlaysBackToTheSameStateHashes) {
    const std::string path = record(300);
    ReplayResult r = runReplay(path);
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.frames, 300u);
    EXPECT_EQ(r.checks, 5u);  // one per second of game time
    std::remove(path.c_str());
}

TEST(Replay, AChangedFrameIsCaughtAtTheNextCheck) {
    const std::string path = record(130);
    std::ifstream in(path);
    std::stringstream ss;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // give frame 10 a longer frame time
        if (++n == 11) line = "{\"dt\":" + std::to_string(0x3d000000u) + "}";
        ss << line << '\n';
    }
    in.close();
    std::ofstream(path) << ss.str();
    ReplayResult r = runReplay(path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("state differs at frame"), std::string::npos) << r.message;
    std::remove(path.c_str());
}

TEST(Replay, AnUnreadableRecordingSaysSo) {
    EXPECT_EQ(runReplay("/nonexistent.jsonl").status, 2);
    const std::string path = "/tmp/talvon-replay-bad-" + std::to_string(::getpid());
    std::ofstream(path) << "{\"hello\": 1}\n";
    ReplayResult r = runReplay(path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.message.find("not a Talvon recording"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tv::test
