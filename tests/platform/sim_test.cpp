// The simulator's command line and output, run as the real program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace tv::test {
namespace {

// Runs the built simulator as a child process and checks its exit status, the JSON lines it prints
// and its error text. A test builds an argument string, sometimes writes an input script to /tmp
// first, passes the string to the helper that starts the program, and reads the result struct that
// comes back. Parametrised tests run one body over a table of scripts or bad arguments. The input
// script tests near the end start no child: they call the parser directly and play its result
// frame by frame into an Input.
struct SimRun {
    int status;
    std::vector<nlohmann::json> lines;
    std::string err;
};

// The arguments go through a shell, so a value with spaces or shell characters must be quoted by
// the caller. Standard output comes back through the pipe while standard error goes to a file,
// which keeps messages out of the text parsed as JSON.
SimRun sim(const std::string& args) {
    // The process number keeps test processes that run side by side apart. Calls within one
    // process share the name, which works because they run one after another and each removes the
    // file.
    const std::string errFile = "/tmp/talvon-sim-test-" + std::to_string(::getpid()) + ".err";
    const std::string cmd = std::string(TALVON_BINARY) + " sim " + args + " 2>" + errFile;
    SimRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 65536> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // Closing the pipe waits for the program to end, so the error file is complete when it is read
    // below. It comes after the read loop because a child still writing needs its output drained
    // to finish.
    r.status = WEXITSTATUS(::pclose(p));
    std::istringstream lines(out);
    // Every output line has to be a JSON value: the parser throws on anything else, which fails
    // the test that made the call.
    for (std::string l; std::getline(lines, l);) r.lines.push_back(nlohmann::json::parse(l));
    FILE* e = std::fopen(errFile.c_str(), "rb");
    while (e && (n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    if (e) std::fclose(e);
    std::remove(errFile.c_str());
    return r;
}

const std::string kFixture = std::string(TALVON_TEST_FIXTURES) + "/sim_demo.json";

TEST(Simulator, DumpsOneLinePerIntervalWithTheContractFields) {
    SimRun r =
        sim("--scene " + kFixture + " --frames 12 --dump-every 5 --input " + TALVON_TEST_FIXTURES +
            "/sim_input.jsonl --set config.playerNum=7 --setting HighS=99 --setting gameSpeed=1.5");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);  // after frames 5, 10 and the last, 12
    EXPECT_EQ(r.lines[0]["frame"], 5);
    EXPECT_EQ(r.lines[2]["frame"], 12);
    const auto& last = r.lines[2];
    // No --dt is given, so 12 frames at the default step of 1/60 s make 0.2 s.
    EXPECT_NEAR(last["clock"].get<double>(), 12.0 / 60, 1e-6);
    EXPECT_NEAR(last["sceneTime"].get<double>(), 12.0 / 60, 1e-6);
    EXPECT_EQ(last["timeScale"], 1);
    // A scene given as a file path has no number, and the dump shows -1 for it.
    EXPECT_EQ(last["scene"], -1);
    EXPECT_EQ(last["blackboard"]["config"]["playerNum"], 7);
    // This field and monsterSpeed below are not set on the command line, so the dump has to carry
    // untouched values as well as overridden ones.
    EXPECT_EQ(last["blackboard"]["config"]["playerSpeed"], 30);
    EXPECT_EQ(last["blackboard"]["zhangai"]["monsterSpeed"], 10);
    EXPECT_EQ(last["settings"]["HighS"], 99);
    EXPECT_EQ(last["settings"]["gameSpeed"], 1.5);
    ASSERT_EQ(last["entities"].size(), 3u);
    const auto& rock = last["entities"][2];
    EXPECT_EQ(rock["name"], "rock");
    EXPECT_EQ(rock["tag"], "shitou");
    EXPECT_EQ(rock["pos"], nlohmann::json::parse("[4, 10, 0]"));
    EXPECT_NEAR(rock["rotZ"].get<double>(), 45, 1e-3);
    EXPECT_EQ(rock["color"], nlohmann::json::parse("[0.8, 0.6, 0.4, 1]"));
    EXPECT_TRUE(rock["behaviours"].is_array());
    // the scene load and the camera's music are in the first line's events
    bool scene = false, music = false;
    for (const auto& e : r.lines[0]["events"]) {
        scene |= e["type"] == "scene";
        music |= e["type"] == "audio" && e["action"] == "play" && e["clip"] == "music_stage1";
    }
    EXPECT_TRUE(scene);
    EXPECT_TRUE(music);
    // The second line covers frames 6 to 10. A first event with an earlier frame would mean that
    // events already written were dumped again.
    EXPECT_TRUE(r.lines[1]["events"].empty() || r.lines[1]["events"][0]["frame"] >= 6);
}

TEST(Simulator, TimeScaleAndFrameTimeSetTheClock) {
    // Without --dump-every only the last frame is written. 30 frames of 0.02 s make 0.6 s, where
    // the default step would give 0.5.
    SimRun r = sim("--scene " + kFixture + " --frames 30 --dt 0.02");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NEAR(r.lines[0]["clock"].get<double>(), 0.6, 1e-6);
}

TEST(Simulator, GuiEventsAreTheElementsOfTheWrittenLinesFrame) {
    // the title's menu is drawn every frame; a line holds only its own frame's pass
    SimRun r = sim("--scene 2 --frames 20 --dump-every 10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    // Zero until the first line has been counted. The second line must then hold as many elements
    // as the first; passes piling up over the ten frames between dumps would also fail the frame
    // check below.
    std::size_t perPass = 0;
    for (const auto& line : r.lines) {
        std::size_t gui = 0;
        for (const auto& e : line["events"])
            if (e["type"] == "gui") {
                ++gui;
                EXPECT_EQ(e["frame"], line["frame"]);
            }
        EXPECT_GT(gui, 0u);
        if (perPass) {
            EXPECT_EQ(gui, perPass);
        }
        perPass = gui;
    }
}

TEST(Simulator, APausedStageDumpsItsOverlayAndQuittingEndsTheRunWithTheQuit) {
    const std::string stage = std::string(TALVON_ASSETS_DIR) + "/scenes/05-practice.json";
    SimRun r = sim("--scene " + stage + " --frames 100 --dump-every 7 --input " +
                   TALVON_TEST_FIXTURES + "/sim_pause.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    // A full run of 100 frames would write 15 lines (7, 14, ... 98 and 100). Quitting in frame 10
    // leaves two: the regular one at 7 and a last one at 10, written although 10 is no multiple of
    // 7.
    ASSERT_EQ(r.lines.size(), 2u) << "the run did not end in the frame of the quit";
    EXPECT_EQ(r.lines[0]["timeScale"], 0);
    std::vector<std::string> texts;
    for (const auto& e : r.lines[0]["events"])
        if (e["type"] == "gui" && e["frame"] == 7) texts.push_back(e["text"]);
    for (const char* t : {"PAUSED", "Resume", "Quit"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_EQ(r.lines[1]["frame"], 10);
    const auto& events = r.lines[1]["events"];
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const auto& e) { return e["type"] == "quit" && e["frame"] == 10; }));
}

// The game-over offer with --ads house: the trailer's countdown, then the screen back with the
// super continue, by Skip after five seconds or by itself after fifteen; Skip's place pressed
// before five seconds does nothing.
struct HouseAdWay {
    const char* name;
    const char* script;  // after the offer pressed at frame 5
    // Must be a multiple of 5, the dump interval, because the last line is looked up by this
    // number.
    int frames;
    // Tells whether the Skip button must be gone at frame 335, 30 frames after it became
    // available.
    bool endedBy335;
};

class SimulatorHouseAd : public ::testing::TestWithParam<HouseAdWay> {};

TEST_P(SimulatorHouseAd, PlaysOverTheGameOverScreenAndGivesTheSuperContinue) {
    const HouseAdWay& c = GetParam();
    const std::string input = "/tmp/talvon-sim-ad-" + std::to_string(::getpid()) + ".jsonl";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the simulator opens it.
    std::ofstream(input) << "{\"frame\":5,\"press\":\"Watch AD open SuperMode\"}\n" << c.script;
    SimRun r = sim("--scene 16 --dump-every 5 --ads house --frames " + std::to_string(c.frames) +
                   " --input " + input);
    std::remove(input.c_str());
    ASSERT_EQ(r.status, 0) << r.err;
    // Turns a frame into its line: with a dump every 5 frames, frame 100 is index 100 / 5 - 1 =
    // 19. The checked access throws if the run ended too soon. An element's "shown" text is
    // preferred, with "text" used where there is none.
    auto texts = [&](int frame) {
        std::vector<std::string> out;
        for (const auto& e : r.lines.at(frame / 5 - 1)["events"])
            if (e["type"] == "gui") out.push_back(e.value("shown", e["text"].get<std::string>()));
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const std::string& t) {
        return std::find(v.begin(), v.end(), t) != v.end();
    };
    // At frame 100 the trailer has run 95 frames, about 1.6 s. That leaves 3.4 s to the skip and
    // 13.4 s to the reward, shown rounded up as 4 and 14.
    const std::vector<std::string> early = texts(100), at335 = texts(335), last = texts(c.frames);
    EXPECT_TRUE(has(early, "Skip in 4")) << "frame 100: the countdown to the skip";
    EXPECT_TRUE(has(early, "Reward in 14 s"));
    // The first line is frame 5, so the flag must be set in the same frame as the press.
    EXPECT_TRUE(r.lines[0]["blackboard"]["UADS"]["OPAD"].get<bool>());
    // The comparison is for the whole text, so a countdown such as "Skip in 4" does not count as
    // the button.
    EXPECT_EQ(has(at335, "Skip"), !c.endedBy335) << "frame 335";
    EXPECT_TRUE(has(last, "Super Mode Continue"));
    EXPECT_TRUE(std::none_of(last.begin(), last.end(), [](const std::string& t) {
        return t.starts_with("Reward in");
    })) << "the trailer is still on at the end";
}

// Counting from the press at frame 5, five seconds end at frame 305 and fifteen at 905. So 330 is
// late enough to skip, 200 is too early, and 920 leaves a few frames for the screen to come back.
INSTANTIATE_TEST_SUITE_P(
    Ways, SimulatorHouseAd,
    ::testing::Values(HouseAdWay{"SkippedAfterFiveSeconds", "{\"frame\":330,\"press\":\"Skip\"}\n",
                                 335, true},
                      HouseAdWay{"SkipTooEarlyThenWatchedToTheEnd",
                                 "{\"frame\":200,\"press\":\"Skip\"}\n", 920, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct TitleKeys {
    const char* name;
    const char* script;
    // The number expected in the last scene event after frame 0.
    int scene;
};

class TitleByKeys : public ::testing::TestWithParam<TitleKeys> {};

// The title works without a pointer: Enter presses the focused button ("Continue" to begin
// with), an arrow moves the focus first; the prompt then tells to press Enter.
TEST_P(TitleByKeys, EnterPressesTheFocusedButton) {
    const std::string input = "/tmp/talvon-sim-title-" + std::to_string(::getpid()) + ".jsonl";
    std::ofstream(input) << GetParam().script;
    // The first dump is at frame 40, and the prompt and focus are read there. The title must
    // therefore still be drawn ten frames after an Enter at frame 30.
    SimRun r = sim("--scene 2 --frames 200 --dump-every 40 --setting stage=3 --input " + input);
    std::remove(input.c_str());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.lines.empty());
    int loaded = -1;
    std::string shown, focused;
    for (const auto& l : r.lines)
        for (const auto& e : l["events"]) {
            // Events at frame 0 belong to loading the title itself. Of the later ones the last
            // wins, and -1 remains if no scene was loaded.
            if (e["type"] == "scene" && e["frame"] > 0) loaded = e["number"];
            if (e["type"] == "gui" && e["frame"] == 40) {
                if (e.contains("shown")) shown = e["shown"];
                if (e.value("focused", false)) focused = e["text"];
            }
        }
    EXPECT_EQ(loaded, GetParam().scene);
    EXPECT_EQ(shown, "Press Enter");
    EXPECT_FALSE(focused.empty()) << "no focused button in the dump";
}

// With stage 3 stored, continuing loads scene 7, while a new game loads scene 3. The second script
// releases Up at frame 32 because a scripted key stays down until a later line lifts it.
INSTANTIATE_TEST_SUITE_P(Keys, TitleByKeys,
                         ::testing::Values(TitleKeys{"EnterContinuesTheStoredStage",
                                                     "{\"frame\":30,\"keysDown\":[\"return\"]}\n",
                                                     7},
                                           TitleKeys{"UpThenEnterStartsANewGame",
                                                     "{\"frame\":30,\"keysDown\":[\"up\"]}\n"
                                                     "{\"frame\":32,\"keysUp\":[\"up\"]}\n"
                                                     "{\"frame\":45,\"keysDown\":[\"return\"]}\n",
                                                     3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadRun {
    std::string args;
    // A part of the error text, not all of it.
    std::string expected;
};

class SimulatorErrors : public ::testing::TestWithParam<BadRun> {};

TEST_P(SimulatorErrors, ExitWithStatusTwoAndOneClearLine) {
    SimRun r = sim(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().expected), std::string::npos) << r.err;
    // One newline in the whole error output means one message, with no usage text or second error
    // after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Several values sit just past a limit or fit their type yet are refused. 100000001 is one above
// the highest frame count, 4294967300 is 2^32 + 4 and would become scene 4 if cut to 32 bits, and
// 3e38 is still a finite float. On Linux, writes to /dev/full fail as if the disk were full.
INSTANTIATE_TEST_SUITE_P(
    Table, SimulatorErrors,
    ::testing::Values(
        BadRun{"--scene /nonexistent.json", "/nonexistent.json: cannot open"},
        BadRun{"--scene " + kFixture + " --set config.nothing=1",
               "no blackboard field config.nothing"},
        BadRun{"--scene " + kFixture + " --set config.playerNum=lots", "expected a whole number"},
        BadRun{"--scene " + kFixture + " --setting HighS", "KEY=VALUE"},
        BadRun{"--scene " + kFixture + " --screen 12", "--screen"},
        BadRun{"--scene " + kFixture + " --ads maybe", "--ads"},
        BadRun{"--scene " + kFixture + " --input " + kFixture,
               "sim_demo.json:1: not a JSON object"},
        BadRun{"--frames 3", "--scene"},
        // numbers out of range, each named
        BadRun{"--scene " + kFixture + " --frames 0", "--frames must be from 1 to 100000000"},
        BadRun{"--scene " + kFixture + " --frames 100000001",
               "--frames must be from 1 to 100000000"},
        BadRun{"--scene 4294967300", "--scene: scene number 4294967300 is out of range"},
        BadRun{"--scene " + kFixture + " --dt 1e300",
               "--dt must be a number of seconds from 0 to 10"},
        BadRun{"--scene " + kFixture + " --dt 0", "--dt must be"},
        BadRun{"--scene " + kFixture + " --dump-every 100000001", "--dump-every must be"},
        BadRun{"--scene " + kFixture + " --set config.playerScore=2147483647",
               "config.playerScore: 2147483647 is out of range"},
        BadRun{"--scene " + kFixture + " --set config.gameSpeed=3e38",
               "config.gameSpeed: 3e38 is out of range"},
        BadRun{"--scene " + kFixture + " --setting gameSpeed=3e38",
               "--setting gameSpeed: 3e38 is out of range (from 0 to 100)"},
        BadRun{"--scene " + kFixture + " --setting gameSpeed=-5",
               "--setting gameSpeed: -5 is out of range"},
        BadRun{"--scene " + kFixture + " --input /tmp",
               "the input script /tmp is a directory, not a file"},
        BadRun{"--scene " + kFixture + " --dump /dev/full", "cannot write the dump to /dev/full"}));

TEST(TempFolders, TheSimulatorsFolderGoesAtExitAndOnesOfKilledRunsAtTheNextStart) {
    namespace fs = std::filesystem;
    const fs::path tmp = fs::temp_directory_path();
    // a folder of a run that was killed (no process has this number) and one of a live run
    const fs::path stale = tmp / "talvon-sim-999999999-abcdef";
    // This test process stands in for the live run, since its number stays in use while the
    // simulator cleans up.
    const fs::path live = tmp / ("talvon-sim-" + std::to_string(::getpid()) + "-abcdef");
    for (const fs::path& p : {stale, live}) {
        // A nested folder with a file in it means the cleanup has to delete recursively.
        fs::create_directories(p / "inner");
        std::ofstream((p / "inner" / "settings.json").string()) << "{}";
    }
    SimRun r = sim("--scene " + kFixture + " --frames 2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live / "inner" / "settings.json"));
    fs::remove_all(live);
    // and its own folder is gone: none of a process that no longer runs is left
    for (const auto& e : fs::directory_iterator(tmp)) {
        const std::string name = e.path().filename().string();
        // talvon-sim-<pid>-XXXXXX
        const std::size_t dash = name.find('-', 11);
        // The prefix is 11 characters long, so the process number starts at 11, must be digits up
        // to the next dash, and is followed by exactly six characters: "talvon-sim-123-abcdef" has
        // that dash at 14 and a length of 21. Other names, such as this file's own talvon-sim-test
        // and talvon-sim-ad files, are passed over.
        if (name.rfind("talvon-sim-", 0) != 0 || dash == std::string::npos ||
            name.find_first_not_of("0123456789", 11) != dash || name.size() != dash + 7)
            continue;
        const long pid = std::atol(name.c_str() + 11);
        // Signal 0 delivers nothing and only asks whether the process can be signalled. Zero is
        // kept out because kill would take it as the caller's own process group.
        EXPECT_FALSE(pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0) << name;
    }
}

TEST(InputScript, HoldsValuesUntilALaterLineChangesThem) {
    auto r = parseInputScript(
        "{\"frame\": 2, \"axes\": {\"Horizontal\": -1}, \"keysDown\": [\"z\"]}\n"
        "\n"
        "{\"frame\": 4, \"keysUp\": [\"z\"], \"press\": \"Continue\", \"touches\": [{\"x\": 1, "
        "\"y\": 2, \"phase\": \"moved\", \"dx\": 3, \"dy\": -4}]}\n",
        "script");
    ASSERT_TRUE(r.ok()) << r.error();
    ScriptedInput s(std::move(r.value()));
    Input in;
    std::vector<std::string> presses;
    for (int f = 1; f <= 5; ++f) {
        // Called once for each frame in rising order, including frames 1, 3 and 5, which have no
        // script line.
        presses.push_back(s.apply(f, in, nullptr));
        if (f == 1) {
            EXPECT_EQ(in.horizontal, 0);
        }
        if (f == 2) {
            EXPECT_TRUE(in.keyDown("z") && in.key("z"));
        }
        // The key stays held from frame 2, but keyDown is true only in the frame it went down. The
        // axis keeps its value too.
        if (f == 3) {
            EXPECT_TRUE(!in.keyDown("z") && in.key("z") && in.horizontal == -1);
        }
        if (f == 4) {
            EXPECT_TRUE(in.keyUp("z") && !in.key("z"));
            ASSERT_EQ(in.touchCount(), 1);
            EXPECT_EQ(in.touches[0].phase, TouchPhase::Moved);
            EXPECT_EQ(in.touches[0].dy, -4);
        }
    }
    // Unlike axes, keys and touches, a press lasts only for the frame of its line.
    EXPECT_EQ(presses, (std::vector<std::string>{"", "", "", "Continue", ""}));
    EXPECT_EQ(in.touchCount(), 1) << "touches are held too";
    // Frame numbers may not go backwards, and an unknown axis name is an error, not ignored.
    EXPECT_FALSE(parseInputScript("{\"frame\": 3}\n{\"frame\": 2}\n", "s").ok());
    EXPECT_FALSE(parseInputScript("{\"frame\": 1, \"axes\": {\"Sideways\": 1}}\n", "s").ok());
}

// Each of these aborted the simulator on a failed allocation under a 512 MiB cap.
TEST(InputScript, ScriptsThatWouldBuildTooMuchAreRefusedInOneLine) {
    std::string lines;
    for (std::size_t i = 0; i <= kMaxInputScriptLines; ++i) lines += "{\"frame\": 1}\n";
    std::string keys = "{\"frame\": 1, \"keysDown\": [";
    // The strings alone reach the limit; the object, the frame number and the array around them
    // take the line over it.
    for (std::size_t i = 0; i < kMaxLineJsonValues; ++i) keys += i ? ",\"a\"" : "\"a\"";
    keys += "]}\n";
    const struct {
        std::string text, says;
    } cases[] = {
        {lines, "s:200001: more than the 200000 lines of input a script may have"},
        {keys, "s:1: more than 100000 JSON values"},
        {std::string(1000, '[') + "\n", "s:1: values nested deeper than 32 levels"},
    };
    for (const auto& c : cases) {
        auto r = parseInputScript(c.text, "s");
        ASSERT_FALSE(r.ok()) << c.says;
        // The whole message is compared, starting with the script name given to the parser and the
        // number of the offending line.
        EXPECT_EQ(r.error(), c.says);
    }
}

}  // namespace
}  // namespace tv::test
