// Stored settings survive crashes and damage: a writer killed at any moment leaves a file that
// parses and holds the old or the new best score; a bad file falls back to the backup or the
// defaults with one log line; only known keys are kept; flushes come once a second.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "../engine/probes.h"
#include "../engine/test_support.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

const char* kRules = R"({"entities": [{"name": "rules", "behaviours": {"config": {}}}]})";

fs::path freshDir(const std::string& what) {
    const fs::path dir =
        fs::temp_directory_path() / ("talvon-rel-" + std::to_string(::getpid()) + "-" + what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The child: plays the game rules with a new best score every frame and a flush after every
// frame, telling the parent each best score that save() has finished writing.
[[noreturn]] void writer(const std::string& path, int ackFd) {
    GameOptions o;
    o.flushInterval = 0;
    Game g(gameRegistry(), BuildList{}, {}, std::make_unique<FileSettingsStorage>(path), o);
    if (!g.loadSceneText(kRules, "rules.json")) ::_exit(3);
    int score = g.settings.getInt("HighS");
    if (::write(ackFd, &score, sizeof score) != sizeof score) ::_exit(4);
    for (int i = 0; i < 1000000; ++i) {
        blackboard(g).config.playerScore = ++score;
        g.logic(1.0f / 60);  // the best-score rule sets "HighS"; the frame's end flushes it
        if (g.settings.dirty()) ::_exit(5);
        if (::write(ackFd, &score, sizeof score) != sizeof score) ::_exit(4);
    }
    ::_exit(0);
}

TEST(SettingsCrash, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewBestScore) {
    const fs::path dir = freshDir("kill");
    const std::string path = (dir / "settings.json").string();
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 25000);
    int newer = 0, saves = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writer(path, fds[1]);
        }
        ::close(fds[1]);
        // the random moment counts from the writer having read the file, so that a busy machine
        // (a slow start) still kills it while it saves
        std::vector<int> acks;
        int v;
        if (::read(fds[0], &v, sizeof v) == sizeof v) acks.push_back(v);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "round " << round << ": the writer stopped by itself, status " << status;
        while (::read(fds[0], &v, sizeof v) == sizeof v) acks.push_back(v);
        ::close(fds[0]);
        if (acks.empty()) continue;  // the writer never started: nothing was written
        saves += static_cast<int>(acks.size()) - 1;
        const int old = acks.back();

        if (!fs::exists(path)) {
            // only a writer killed before its first save finished leaves no file at all
            ASSERT_EQ(acks.size(), 1u)
                << "round " << round << ": no file after " << acks.size() - 1 << " saves";
            continue;
        }
        const std::string text = readText(path);
        Result<SettingMap> r = FileSettingsStorage::parse(text);
        ASSERT_TRUE(r.ok()) << "round " << round << ": " << r.error() << "\n" << text;
        if (old == 0 && !r.value().count("HighS")) continue;  // the very first save never finished
        ASSERT_TRUE(r.value().count("HighS")) << "round " << round << "\n" << text;
        const int best = std::get<int>(r.value().at("HighS"));
        ASSERT_TRUE(best == old || best == old + 1)
            << "round " << round << ": file holds " << best << ", last finished save " << old;
        newer += best == old + 1;
        if (fs::exists(path + ".bak")) {
            Result<SettingMap> b = FileSettingsStorage::parse(readText(path + ".bak"));
            ASSERT_TRUE(b.ok()) << "round " << round << ": backup " << b.error();
        }
        ASSERT_FALSE(fs::exists(path + ".bad")) << "round " << round;
    }
    // the kills must have landed while saving, or the test shows nothing (a busy machine saves
    // slowly: about 120 finished saves in the 200 rounds under a load of 130 busy processes)
    EXPECT_GT(saves, 50);
    std::cout << "[ settings ] 200 kills, " << saves << " finished saves, " << newer
              << " kills after a rename but before the writer heard of it\n";
    // a normal start afterwards takes the file as it is
    std::vector<std::string> logs;
    Services s;
    s.log = [&logs](std::string_view l) { logs.emplace_back(l); };
    Game g(gameRegistry(), BuildList{}, s, std::make_unique<FileSettingsStorage>(path));
    EXPECT_TRUE(logs.empty()) << logs.front();
    fs::remove_all(dir);
}

class BadSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = (dir / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::unique_ptr<Game> start() {
        logs.clear();
        Services s;
        s.log = [this](std::string_view l) { logs.emplace_back(l); };
        return std::make_unique<Game>(probeRegistry(), BuildList{}, s,
                                      std::make_unique<FileSettingsStorage>(path));
    }
    fs::path dir;
    std::string path;
    std::vector<std::string> logs;
};

struct Damage {
    const char* what;
    std::string text;
};

// The engine's own settings test covers a truncated, empty, garbage and string-valued file with
// a good backup; these are the other shapes, and the cases without a usable backup.
const Damage kDamage[] = {
    {"top level array", R"([{"HighS": 5}])"},
    {"boolean", R"({"HighS": true})"},
    {"null", R"({"HighS": null})"},
    {"nested object", R"({"HighS": {"value": 5}})"},
    {"number in a string", R"({"HighS": "120"})"},
    {"past the int range", R"({"HighS": 2147483648})"},
    {"number past a double", R"({"gameSpeed": 1e400})"},
    {"trailing garbage", "{\"HighS\": 5}\x01\x02"},
    {"half a file of NULs", std::string(512, '\0')},
    {"larger than a settings file can be",
     "{\"HighS\": 5, \"stage\": " + std::string(2u << 20, '1') + "}"},
};

TEST_F(BadSettingsFile, StartsFromTheBackupKeepsTheBadFileAsideAndLogsOneLine) {
    for (const Damage& d : kDamage) {
        write(path + ".bak", R"({"HighS": 40, "stage": 2})");
        write(path, d.text);
        auto g = start();
        EXPECT_EQ(g->settings.getInt("HighS"), 40) << d.what;
        EXPECT_EQ(g->settings.getInt("stage"), 2) << d.what;
        ASSERT_EQ(logs.size(), 1u) << d.what;
        EXPECT_NE(logs[0].find("damaged"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find("the backup"), std::string::npos) << logs[0];
        EXPECT_EQ(readText(path + ".bad"), d.text) << d.what;
        g.reset();
        fs::remove(path + ".bad");
    }
}

TEST_F(BadSettingsFile, APipeOrAFolderInItsPlaceIsNotWaitedOnAndCountsAsDamage) {
    for (const bool pipe : {true, false}) {
        write(path + ".bak", R"({"HighS": 40})");
        if (pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else fs::create_directory(path);
        auto g = start();  // a read of a pipe with no writer would never return
        EXPECT_EQ(g->settings.getInt("HighS"), 40);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(pipe ? "it is not a regular file" : "it is a folder"),
                  std::string::npos)
            << logs[0];
        g.reset();
        fs::remove_all(path + ".bad");
        fs::remove_all(path);
    }
}

TEST_F(BadSettingsFile, WithoutAUsableBackupStartsFromTheDefaults) {
    for (const char* backup : {"", "missing", "{\"HighS\": tru"}) {
        fs::remove(path + ".bak");
        if (std::string(backup) != "missing") write(path + ".bak", backup);
        write(path,
              "\x7f"
              "ELF\x02\x01garbage");
        auto g = start();
        EXPECT_TRUE(g->settings.values().empty()) << "backup \"" << backup << "\"";
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("started from defaults"), std::string::npos) << logs[0];
        EXPECT_TRUE(fs::exists(path + ".bad"));
        // the game goes on and its next save is a good file again
        g->settings.setInt("HighS", 7);
        g->flushSettings();
        EXPECT_EQ(std::get<int>(FileSettingsStorage::parse(readText(path)).value().at("HighS")), 7);
        g.reset();
        fs::remove(path + ".bad");
    }
}

TEST_F(BadSettingsFile, UnknownKeysAreDroppedWithOneLineAndNeverWrittenBack) {
    write(path, R"({"HighS": 5, "cheat.lives": 99, "stage": 3, "window.width": 1280, "x": 1.5})");
    auto g = start();
    EXPECT_EQ(g->settings.getInt("HighS"), 5);
    EXPECT_EQ(g->settings.getInt("stage"), 3);
    EXPECT_EQ(g->settings.getInt("window.width"), 1280);
    EXPECT_FALSE(g->settings.hasKey("cheat.lives"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("ignored unknown keys \"cheat.lives\", \"x\""), std::string::npos)
        << logs[0];
    EXPECT_FALSE(fs::exists(path + ".bad")) << "a file with extra keys is not damaged";
    // a key set in memory that the game does not store stays out of the file too
    g->settings.setInt("debug.godMode", 1);
    g->settings.setInt("HighS", 6);
    g->flushSettings();
    const SettingMap stored = FileSettingsStorage::parse(readText(path)).value();
    EXPECT_EQ(stored, (SettingMap{{"HighS", 6}, {"stage", 3}, {"window.width", 1280}}));
    EXPECT_EQ(readText(path).find("godMode"), std::string::npos);
}

// Saves with the real time at which each happened.
class TimedStorage final : public SettingsStorage {
public:
    const Clock* clock = nullptr;
    std::vector<std::pair<double, int>> saves;  // real time, best score written
    SettingMap load(const std::function<void(std::string_view)>&) override { return {}; }
    Result<void> save(const SettingMap& values) override {
        saves.emplace_back(clock->realTime(), std::get<int>(values.at("HighS")));
        return {};
    }
};

struct FramePattern {
    const char* what;
    float (*dt)(int frame);
};

class Flushes : public ::testing::TestWithParam<FramePattern> {};

TEST_P(Flushes, ComeAtLeastOnceASecondWhileTheBestScoreRisesAndNotMoreOften) {
    auto st = std::make_unique<TimedStorage>();
    TimedStorage* storage = st.get();
    Game g(gameRegistry(), BuildList{}, {}, std::move(st));
    storage->clock = &g.clock;
    ASSERT_TRUE(g.loadSceneText(kRules, "rules.json").ok());
    std::vector<std::pair<double, int>> set;  // real time at the end of the frame, best score
    float longest = 0;
    for (int i = 0; g.clock.realTime() < 10; ++i) {
        blackboard(g).config.playerScore += 10;
        const float dt = GetParam().dt(i);
        longest = std::max(longest, dt);
        g.frame(dt);
        set.emplace_back(g.clock.realTime(), blackboard(g).config.HighS);
    }
    const auto& saves = storage->saves;
    ASSERT_GE(saves.size(), 9u);
    const double slack = 1e-9;
    EXPECT_LE(saves.front().first, 1.0 + longest + slack)
        << "the first best score waits at most a second";
    for (std::size_t k = 1; k < saves.size(); ++k) {
        const double gap = saves[k].first - saves[k - 1].first;
        EXPECT_GE(gap, 1.0 - slack) << "save " << k << ": at most once a second";
        EXPECT_LE(gap, 1.0 + longest + slack)
            << "save " << k << ": at least once a second, to the frame";
    }
    // every best score reached is on disk within a second (and the frame that ends it)
    for (const auto& [t, best] : set) {
        if (t > saves.back().first) break;
        auto on = std::find_if(saves.begin(), saves.end(),
                               [&](const auto& s) { return s.second >= best; });
        ASSERT_NE(on, saves.end());
        EXPECT_LE(on->first - t, 1.0 + longest + slack) << "score " << best << " set at " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, Flushes,
                         ::testing::Values(FramePattern{"steady60", [](int) { return 1.0f / 60; }},
                                           FramePattern{"stallsAndEmptyFrames",
                                                        [](int i) {
                                                            return i % 45 == 44 ? 0.3f
                                                                   : i % 7 == 3 ? 0.0f
                                                                                : 1.0f / 60;
                                                        }},
                                           FramePattern{"slow24", [](int) { return 1.0f / 24; }}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tv::test
