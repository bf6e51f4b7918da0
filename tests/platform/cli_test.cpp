// The program's own command line, run as the real program: numbers out of range, the replay's
// scene, the no-display fallback and the debug lines on the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// Starts the built program through a shell and judges it from outside, by its exit status and by
// the text on its two output streams, which talvon() gathers into a ProgramRun. The replay test
// chains three runs around one recording, and the debug line test runs twice on one settings file.
// Names of temporary files carry the process id, so test processes running side by side don't
// share them.
struct ProgramRun {
    int status;
    std::string out, err;
};

// The env text goes in front of the program in the shell command, so it can be variable
// assignments or a whole env -u command. Neither argument is quoted here; the shell splits both at
// spaces.
ProgramRun talvon(const std::string& args, const std::string& env = "") {
    // popen gives a pipe for standard output only, so standard error goes through a file to keep
    // the two apart.
    const std::string errFile = "/tmp/talvon-cli-test-" + std::to_string(::getpid()) + ".err";
    const std::string cmd =
        env + " " + std::string(TALVON_BINARY) + " " + args + " 2>" + errFile + " </dev/null";
    ProgramRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 65536> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // pclose waits for the command to end, so the error file is complete before it is read below.
    r.status = WEXITSTATUS(::pclose(p));
    FILE* e = std::fopen(errFile.c_str(), "rb");
    while (e && (n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    if (e) std::fclose(e);
    std::remove(errFile.c_str());
    return r;
}

const std::string kFixture = std::string(TALVON_TEST_FIXTURES) + "/sim_demo.json";

struct BadArgs {
    std::string args;
    std::string expected;
};

class ProgramArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(ProgramArguments, OutOfRangeExitsWithStatusTwoAndOneLine) {
    ProgramRun r = talvon(GetParam().args);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(GetParam().expected), std::string::npos) << r.err;
    // Counting line ends makes a second message, or a usage text after the first, fail as well.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "") << "nothing started";
}

// 4294967300 is 2^32 + 4, so a number cut to 32 bits would quietly become scene 4. Zero minutes
// has a message of its own, because it is refused as well as the negative value.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramArguments,
    ::testing::Values(BadArgs{"--headless --frames -1", "--frames"},
                      BadArgs{"--headless --dump-every 100000001", "--dump-every"},
                      BadArgs{"--headless --autopilot --minutes -1", "--minutes"},
                      BadArgs{"--headless --autopilot --minutes 0",
                              "--minutes must be more than 0"},
                      BadArgs{"--headless --scene 4294967300",
                              "--scene: scene number 4294967300 is out of range"},
                      BadArgs{"--attract-after 1e300", "--attract-after"}));

// The recording lasts 0.05 minutes, three seconds of play. The same file is then replayed without
// and with the scene file named, so the only difference between refusal and success is the --scene
// argument.
TEST(ProgramReplay, ARecordingOfASceneFileReplaysOnlyWithThatFileGiven) {
    const std::string rec = "/tmp/talvon-cli-replay-" + std::to_string(::getpid()) + ".jsonl";
    ProgramRun made =
        talvon("--headless --autopilot --minutes 0.05 --scene " + kFixture + " --record " + rec +
               " --shots /tmp/talvon-cli-shots-" + std::to_string(::getpid()));
    fs::remove_all("/tmp/talvon-cli-shots-" + std::to_string(::getpid()));
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    ProgramRun bare = talvon("--replay " + rec);
    EXPECT_EQ(bare.status, 2) << bare.out << bare.err;
    EXPECT_NE(bare.err.find("the file given with --scene"), std::string::npos) << bare.err;
    ProgramRun named = talvon("--replay " + rec + " --scene " + kFixture);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("state checks, all the same"), std::string::npos) << named.out;
    std::remove(rec.c_str());
}

// Returns the paths and not a count, so folders left by other runs appear both before and after
// and cancel out in the comparison.
std::set<std::string> demoFolders() {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().rfind("talvon-demo-", 0) == 0) s.insert(e.path());
    return s;
}

TEST(NoDisplay, TheFallbackSaysWhatItPlaysHonoursFramesAndLeavesNoPictures) {
    const auto before = demoFolders();
    // env -u takes the display variables away from the child alone, so the fallback is also
    // reached when the tests run on a desktop.
    ProgramRun r = talvon("--frames 90 --scene " + kFixture,
                          "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("no display; the autopilot plays 90 frames from scene " + kFixture +
                         " headless instead of a window, without pictures"),
              std::string::npos)
        << r.out;
    // The leading space keeps a longer number such as 190 from matching.
    EXPECT_NE(r.out.find(" 90 frames;"), std::string::npos) << "it played 90 frames:\n" << r.out;
    EXPECT_EQ(demoFolders(), before) << "no folder of pictures left behind";
}

TEST(DebugLines, TheTitlesLineEveryFrameIsShownOnlyWhenAskedAndThenOnce) {
    // The offscreen and dummy drivers let the ordinary windowed path run on a machine without a
    // screen or sound device.
    const std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TALVON_LOG=";
    ProgramRun quiet = talvon("--scene 2 --frames 60 --settings-file /tmp/talvon-cli-settings-" +
                                  std::to_string(::getpid()) + ".json",
                              env);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("stage = "), std::string::npos) << quiet.err;
    ProgramRun asked =
        talvon("--log --scene 2 --frames 60 --settings-file /tmp/talvon-cli-settings-" +
                   std::to_string(::getpid()) + ".json",
               env);
    ASSERT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(asked.err.find("talvon: log: stage = 0\ntalvon: log: (the line above 59 more times)"),
              std::string::npos)
        << asked.err;
    // The settings file may have a backup beside it, so both names are removed; removing one that
    // doesn't exist does no harm.
    for (const char* suffix : {"", ".bak"})
        std::remove(
            ("/tmp/talvon-cli-settings-" + std::to_string(::getpid()) + ".json" + suffix).c_str());
}

}  // namespace
}  // namespace tv::test
