// What outside data can reach: the store link is checked before the platform sees it, scene
// files cannot name paths outside their folder, and text from scenes, scripts, replays and
// settings is only ever data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../engine/test_support.h"
#include "engine/version.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"
#include "platform/headless/replay.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// url is passed on exactly as written, and opened tells whether it must reach the platform or be
// refused with a log line.
struct Link {
    std::string url;
    bool opened;
};

class StoreLink : public ::testing::TestWithParam<Link> {};

TEST_P(StoreLink, OnlyTheMarketLinkWithAPlainPackageIdReachesThePlatform) {
    // Both vectors are declared before the game because the service callbacks hold references to
    // them, so they have to outlive it.
    std::vector<std::string> opened, logs;
    Services s;
    s.openUrl = [&](std::string_view u) { opened.emplace_back(u); };
    s.log = [&](std::string_view l) { logs.emplace_back(l); };
    s.storeApp = true;  // a phone: links go to its store app (elsewhere the game's own card shows)
    GameOptions o;
    // Without recorded events, the check that a refused link leaves no Url event would have
    // nothing to look at.
    o.recordEvents = true;
    Game g(gameRegistry(), BuildList{}, s, nullptr, o);
    g.openUrl(GetParam().url);
    if (GetParam().opened) {
        // Comparing the whole list shows that the link was opened just once and reached the
        // platform byte for byte.
        EXPECT_EQ(opened, std::vector<std::string>{GetParam().url});
        EXPECT_TRUE(logs.empty());
    } else {
        EXPECT_TRUE(opened.empty()) << GetParam().url;
        // The count has to be asserted before logs[0] is read, which would be out of bounds if
        // nothing had been logged.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("refused to open"), std::string::npos) << logs[0];
        for (const GameEvent& e : g.events())
            EXPECT_NE(e.type, GameEvent::Type::Url) << "nothing recorded as opened";
    }
}

// The refused links cover a wrong scheme, other letter case, an empty id, leading space, and
// characters outside letters, digits, dots and underscores. The length of 33 keeps the zero byte
// and the x after it (20 for the prefix, 11 for com.example, 2 more); without it the string would
// end at the zero and be a valid link.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreLink,
    ::testing::Values(
        Link{std::string("market://details?id=") + TALVON_SEQUEL_PACKAGE,
             true},  // this build's own
        Link{"market://details?id=com.example.Game_2", true}, Link{"market://details?id=a", true},
        Link{"", false}, Link{"market://details?id=", false},
        Link{"https://example.com/details?id=com.example", false},
        Link{"file:///etc/passwd", false}, Link{"MARKET://details?id=com.example", false},
        Link{"market://details?id=com.example;reboot", false},
        Link{"market://details?id=com.example && rm -rf ~", false},
        Link{"market://details?id=$(id)", false}, Link{"market://details?id=`id`", false},
        Link{"market://details?id=com.example&referrer=x", false},
        Link{"market://details?id=com/example", false},
        Link{"market://details?id=com.example\n--help", false},
        Link{std::string("market://details?id=com.example\0x", 33), false},
        Link{"market://details?id=com.ex\xc3\xa4mple", false},
        Link{" market://details?id=com.example", false}));

class ScenePaths : public ::testing::Test {
protected:
    // outside.json is a real, valid scene one level above the scenes folder, so a path that
    // reaches it would load. The refusals thus can't be explained by a missing file.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("talvon-paths-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes" / "shared");
        write("outside.json", R"({"entities": [{"name": "secret"}]})");
        write("scenes/shared/part.json", R"({"entities": [{"name": "part"}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // rel is taken from the test's folder and its parent must exist already, because opening a
    // stream doesn't create folders.
    std::string write(const std::string& rel, const std::string& text) {
        std::ofstream((dir / rel).string(), std::ios::binary) << text;
        return (dir / rel).string();
    }
    fs::path dir;
};

TEST_F(ScenePaths, BuildListsAndIncludesCannotNameAnythingOutsideTheScenesFolder) {
    // A build list takes no folders at all, so even the harmless-looking sub/part.json is refused
    // here, while includes may name a subfolder.
    for (const std::string name :
         {"../outside.json", "/etc/passwd", "shared/../../outside.json", "..", "sub/part.json"}) {
        const std::string list = write("scenes/buildlist.json", "{\"scenes\": [\"" + name + "\"]}");
        Result<BuildList> b = BuildList::load(list);
        ASSERT_FALSE(b.ok()) << name;
        EXPECT_NE(b.error().find("must be a plain file name"), std::string::npos) << b.error();
    }
    TestGame g(gameRegistry());
    for (const std::string name :
         {"../outside.json", "/etc/passwd", "shared/../../outside.json", "..\\\\outside.json",
          "%2e%2e/outside.json", "~/outside.json", "", "shared/part.json\\u0000.png"}) {
        const std::string main = write("scenes/main.json", "{\"include\": [\"" + name + "\"]}");
        auto r = g->loadSceneFile(main);
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_NE(r.error().find("must be a relative path inside the scenes folder"),
                  std::string::npos)
            << r.error();
        // The same game is used for all the names, so this also shows that no refused load adds up
        // with the next.
        EXPECT_EQ(g->scene().liveCount(), 0u);
    }
    // a part in a subfolder of the scenes folder is fine
    const std::string main = write("scenes/main.json", R"({"include": ["shared/part.json"]})");
    // The same game loads a good scene after all those refusals, so a failed load doesn't leave it
    // unusable.
    ASSERT_TRUE(g->loadSceneFile(main).ok()) << g->sceneError();
    EXPECT_NE(g.find("part"), nullptr);
}

TEST_F(ScenePaths, ShellTextInScenesScriptsReplaysAndSettingsIsOnlyData) {
    const std::string marker = (dir / "ran").string();
    // Three ways a shell would run the command: substitution, backquotes and a separator. Each
    // would create the marker file, whose absence is checked at the end.
    const std::string shell = "$(touch " + marker + ")`touch " + marker + "`; touch " + marker;
    // Adds quotes but escapes nothing, so what it is given must not contain quotes, backslashes or
    // control characters.
    auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
    // a scene whose every string is a command line
    const std::string scene =
        write("scenes/shell.json",
              R"({"templates": [{"name": "ship", "tag": "player", "sprite": )" + quoted(shell) +
                  R"(, "behaviours": {"playerScript": {}}}], "entities": [{"name": )" +
                  quoted(shell) + R"(, "tag": )" + quoted(shell) + R"(, "text": )" + quoted(shell) +
                  R"(, "audio": {"clip": )" + quoted(shell) +
                  R"(, "play": true}, "behaviours": {"FadeInOut": {"fadeOutTexture": )" +
                  quoted(shell) + R"(}, "config": {"player": "@ship"}}}]})");
    {
        TestGame g(gameRegistry());
        ASSERT_TRUE(g->loadSceneFile(scene).ok()) << g->sceneError();
        Autopilot pilot;
        for (int i = 0; i < 120; ++i) {
            // The pilot is handed the game's input before the logic step, and the press it returns
            // goes to the GUI pass of the same frame.
            const std::string press = pilot.decide(*g, g->input);
            g->logic(1.0f / 60);
            g->guiPass(960, 540, {}, press);
        }
        g->openUrl("market://details?id=x;" + shell);
    }
    // an input script and a replay that press and name command lines
    auto script = parseInputScript(
        "{\"frame\": 1, \"press\": " + quoted(shell) + ", \"keysDown\": [" + quoted(shell) + "]}\n",
        "shell.jsonl");
    ASSERT_TRUE(script.ok()) << script.error();
    // The header carries the running version, so the replay gets past the version check and the
    // scene name is really looked up. The search for "recorded by" below confirms this.
    const std::string replay =
        write("shell-replay.jsonl",
              "{\"talvonReplay\": 1, \"version\": " + quoted(std::string(version())) +
                  ", \"scene\": " + quoted(shell) +
                  "}\n{\"dt\": 1015580809, \"p\": " + quoted(shell) + "}\n");
    ReplayResult rr = runReplay(replay);
    EXPECT_EQ(rr.status, 2) << "the named scene is just a file name that does not exist";
    EXPECT_EQ(rr.message.find("recorded by"), std::string::npos) << rr.message;
    // This one names the scene that exists, so its frame is played and the press holding the
    // command line gets as far as the game.
    const std::string replay2 =
        write("shell-replay2.jsonl",
              "{\"talvonReplay\": 1, \"version\": " + quoted(std::string(version())) +
                  ", \"scene\": " + quoted(scene) +
                  "}\n{\"dt\": 1015580809, \"p\": " + quoted(shell) + "}\n");
    rr = runReplay(replay2);
    // its frame is played; with no state check it then fails verification (and nothing ran)
    EXPECT_EQ(rr.frames, 1u) << rr.message;
    EXPECT_EQ(rr.status, 1) << rr.message;
    // a settings file whose keys are command lines
    const std::string settings = write("settings.json", "{" + quoted(shell) + ": 1, \"HighS\": 5}");
    {
        Game g(gameRegistry(), BuildList{}, {}, std::make_unique<FileSettingsStorage>(settings));
        // The comparison covers the whole map: the unknown key is dropped, and the known one
        // beside it is kept.
        EXPECT_EQ(g.settings.values(), (SettingMap{{"HighS", 5}}));
    }
    // Checked last, when the games above have been destroyed, so that a command run during
    // loading, play, replay or shutdown would show.
    EXPECT_FALSE(fs::exists(marker)) << "something ran a command";
}

}  // namespace
}  // namespace tv::test
