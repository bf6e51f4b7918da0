// Stored settings: in memory at once, kept across runs in a file, safe against damage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "probes.h"
#include "test_support.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("talvon-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::unique_ptr<Game> game(std::vector<std::string>* logs = nullptr) {
        Services s;
        if (logs) s.log = [logs](std::string_view l) { logs->emplace_back(l); };
        return std::make_unique<Game>(probeRegistry(), BuildList{}, s,
                                      std::make_unique<FileSettingsStorage>(path));
    }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsFile, ValuesSurviveIntoTheNextProgramRun) {
    {
        auto g = game();
        EXPECT_FALSE(g->settings.hasKey("HighS"));
        g->settings.setInt("HighS", 120);
        g->settings.setFloat("gameSpeed", 1.5f);
        EXPECT_EQ(g->settings.getInt("HighS"), 120);  // current in memory at once
        // the type of a key decides what it reads as
        EXPECT_EQ(g->settings.getFloat("HighS", -1), -1);
    }  // flushed at exit
    auto g = game();
    EXPECT_EQ(g->settings.getInt("HighS"), 120);
    EXPECT_EQ(g->settings.getFloat("gameSpeed"), 1.5f);
}

TEST_F(SettingsFile, WritesAreBatchedNotPerFrame) {
    Services s;
    auto st = std::make_unique<MemorySettingsStorage>();
    MemorySettingsStorage* mem = st.get();
    Game g(probeRegistry(), BuildList{}, s, std::move(st));
    ASSERT_TRUE(g.loadSceneText(R"({"entities": []})", "x").ok());
    for (int i = 0; i < 120; ++i) {  // two seconds, a new best score every frame
        g.settings.setInt("HighS", i);
        g.frame(1.0f / 60);
    }
    // about once a second of real time while the value keeps changing
    EXPECT_GE(mem->saves, 1);
    EXPECT_LE(mem->saves, 2);
    EXPECT_GE(std::get<int>(mem->stored.at("HighS")), 59);
    g.flushSettings();
    EXPECT_EQ(std::get<int>(mem->stored.at("HighS")), 119);
}

TEST_F(SettingsFile, ADamagedFileIsMovedAsideAndTheBackupUsed) {
    {
        auto g = game();
        g->settings.setInt("HighS", 50);
        g->flushSettings();
        g->settings.setInt("HighS", 80);
        g->flushSettings();  // the file of 50 becomes the backup
    }
    EXPECT_TRUE(fs::exists(path + ".bak"));
    struct Damage {
        const char* what;
        std::string text;
    };
    for (const Damage& d : {Damage{"truncated", "{\"HighS\": 8"}, Damage{"empty", ""},
                            Damage{"garbage", std::string("\x00\xff\x13garbage", 10)},
                            Damage{"wrong type", R"({"HighS": "lots"})"}}) {
        write(path, d.text);
        std::vector<std::string> logs;
        auto g = game(&logs);
        EXPECT_EQ(g->settings.getInt("HighS"), 50) << d.what;
        ASSERT_EQ(logs.size(), 1u) << d.what;
        EXPECT_NE(logs[0].find("damaged"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(path), std::string::npos) << logs[0];
        EXPECT_TRUE(fs::exists(path + ".bad")) << d.what;
        g.reset();
        fs::remove(path + ".bad");
    }
}

TEST_F(SettingsFile, AnInterruptedWriteLosesNothing) {
    {
        auto g = game();
        g->settings.setInt("HighS", 70);
    }
    // a crash after writing half of the temporary file leaves the old file in place
    write(path + ".tmp", "{\"HighS\": 9");
    {
        auto g = game();
        EXPECT_EQ(g->settings.getInt("HighS"), 70);
        g->settings.setInt("HighS", 90);
    }
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // a main file gone missing (crash between renames on a strange file system): the backup
    fs::rename(path, path + ".bak");
    auto g = game();
    EXPECT_EQ(g->settings.getInt("HighS"), 90);
}

}  // namespace
}  // namespace tv::test
