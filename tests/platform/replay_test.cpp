// Replays play back to the same state, and a changed recording is caught.
#include "platform/headless/replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/version.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"

namespace tv::test {
namespace {

// Records a game played by the autopilot into a file of JSON lines, replays it with runReplay and
// looks at the status, the counts and the message. The file holds a header, a line for each frame
// and check lines with a hash of the state. Many tests edit the file in between: status 0 means
// the replay was verified, 1 that it differed or was not fully covered, and 2 that the recording
// was refused. record() reuses one path per process, so a test must be finished with a recording
// before it makes another.
const std::string kScene = std::string(TALVON_TEST_FIXTURES) + "/sim_demo.json";

// `between` runs before each frame, outside the recorded input (as a page's buttons do).
std::string record(int frames, const std::function<void(int, Game&)>& between = {}) {
    const std::string path = "/tmp/talvon-replay-" + std::to_string(::getpid()) + ".jsonl";
    Game g(gameRegistry(), BuildList::bundled(), {}, std::make_unique<MemorySettingsStorage>());
    // The rules read this setting, so playback has to begin with the same value to reach the same
    // hashes.
    g.settings.setInt("HighS", 77);
    Recorder rec;
    EXPECT_TRUE(rec.open(path, g, kScene));
    EXPECT_TRUE(g.loadSceneFile(kScene).ok());
    Autopilot pilot;
    for (int i = 0; i < frames; ++i) {
        if (between) between(i, g);
        // The order inside a frame matters: the press is decided from the current state, the input
        // is recorded before logic() uses it, and after() comes last, when the frame's final state
        // is there to be hashed.
        const std::string press = pilot.decide(g, g.input);
        rec.frame(1.0f / 60, g.input, press);
        g.logic(1.0f / 60);
        g.guiPass(960, 540, {}, press);
        rec.after(g);
    }
    // Writes the closing check, which covers the frames since the last whole second.
    rec.finish(g);
    return path;
}

// The recording's lines after the header, with `edit` applied to each (return false to drop it).
void editLines(const std::string& path, const std::function<bool(int, std::string&)>& edit) {
    std::ifstream in(path);
    std::stringstream ss;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n)
        if (n == 0 || edit(n, line)) ss << line << '\n';
    // Closed before the same path is opened for writing, which empties the file; the new text is
    // already complete in memory by then.
    in.close();
    std::ofstream(path) << ss.str();
}

TEST(Replay, PlaysBackToTheSameStateHashes) {
    const std::string path = record(300);
    ReplayResult r = runReplay(path);
    EXPECT_EQ(r.status, 0) << r.message;
    // 300 frames of 1/60 s are five seconds. Frame 300 ends the fifth second and is also the last
    // frame, so the closing check adds no sixth.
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
    // The first check after the edit is the one of frame 60, so the changed time has 50 frames to
    // show in the state.
    ReplayResult r = runReplay(path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("state differs at frame"), std::string::npos) << r.message;
    std::remove(path.c_str());
}

TEST(Replay, TheRecorderEndsWithACheckOfTheLastFrame) {
    // 130 frames: checks after seconds 1 and 2, then the final one after frame 130
    const std::string path = record(130);
    ReplayResult r = runReplay(path);
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.frames, 130u);
    EXPECT_EQ(r.checks, 3u);
    std::remove(path.c_str());
}

TEST(Replay, PresentationOptionsChangedDuringPlayNeverBreakAReplayButRuleSettingsDo) {
    struct Case {
        const char* key;
        bool isInt;
        float value;
        bool caught;  // the replay must fail: the rules read this setting
    };
    // The keys that are only about presentation must leave the hashes alone, while HighS and
    // gameSpeed are part of what the rules compute with and have to make the replay fail.
    for (const Case& c : {
             Case{"mute", true, 1, false},
             Case{"musicVolume", false, 0.25f, false},
             Case{"effectsVolume", false, 0, false},
             Case{"vibration", true, 0, false},
             Case{"reducedFlashing", true, 1, false},
             Case{"window.width", true, 1280, false},
             Case{"HighS", true, 12345, true},
             Case{"gameSpeed", false, 1.5f, true},
         }) {
        // set once before the recording starts, and changed again mid-way between frames
        const std::string path = record(130, [&](int frame, Game& g) {
            // record() makes the call for frame 0 once the recorder is open and the scene is
            // loaded. Frame 70 lies between the checks of frames 60 and 120, so the second change
            // is covered by two later checks.
            if (frame != 0 && frame != 70) return;
            // Halving gives a second, mostly different value: HighS goes from 12345 to 6172, and
            // mute from 1 to 0 because 0.5 is cut to a whole number.
            const float v = frame == 0 ? c.value : c.value / 2;
            if (c.isInt) g.settings.setInt(c.key, static_cast<int>(v));
            else g.settings.setFloat(c.key, v);
        });
        const ReplayResult r = runReplay(path);
        if (c.caught) {
            EXPECT_EQ(r.status, 1) << c.key;
            EXPECT_NE(r.message.find("state differs"), std::string::npos)
                << c.key << ": " << r.message;
        } else {
            EXPECT_EQ(r.status, 0) << c.key << ": " << r.message;
            // The checks of frames 60, 120 and 130 must all have been made, so the status 0 stands
            // for a verified replay.
            EXPECT_EQ(r.checks, 3u) << c.key;
        }
        std::remove(path.c_str());
    }
}

// An edit in the form editLines takes, which returns false to drop a line, and a part of the
// message it must lead to.
struct UnverifiedCase {
    const char* name;
    std::function<bool(int, std::string&)> edit;
    const char* message;
};

class UnverifiedReplay : public ::testing::TestWithParam<UnverifiedCase> {};

TEST_P(UnverifiedReplay, FailsWithALineSayingWhatIsNotCovered) {
    const std::string path = record(130);
    editLines(path, GetParam().edit);
    ReplayResult r = runReplay(path);
    // Status 1 and not 2: the file is still a readable recording, but what was played is not fully
    // confirmed by its checks.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find(GetParam().message), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
    std::remove(path.c_str());
}

// Check lines are told from frame lines by their hash key alone.
bool isCheck(const std::string& line) { return line.find("\"hash\"") != std::string::npos; }

INSTANTIATE_TEST_SUITE_P(
    Cases, UnverifiedReplay,
    ::testing::Values(
        // inputs edited and the checks taken out so that nothing can differ
        UnverifiedCase{"NoChecksLeft", [](int, std::string& l) { return !isCheck(l); },
                       "no state check in the recording"},
        UnverifiedCase{"TheHeaderAlone", [](int, std::string&) { return false; },
                       "no state check in the recording"},
        // the final check removed: the frames after second 2 are played unverified
        UnverifiedCase{"TheLastCheckRemoved",
                       [](int, std::string& l) {
                           // Both conditions are needed so that only the check of frame 130 goes.
                           // The last one left is then that of frame 120, which leaves 130 - 120 =
                           // 10 frames uncovered.
                           return !(isCheck(l) && l.find("\"frame\":130") != std::string::npos);
                       },
                       "the last 10 frames have no state check"},
        // a frame taken out before a check: the check no longer follows the frame it was for
        UnverifiedCase{"AFrameRemoved", [](int n, std::string&) { return n != 5; },
                       "a state check of frame 60 comes after frame 59"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, HeadersOutOfRangeAreRefusedAndFileScenesOnlyWhenNamed) {
    const std::string path = "/tmp/talvon-replay-head-" + std::to_string(::getpid());
    struct Case {
        std::string head;
        const char* message;
    };
    // A scene that is accepted, so each refusal below can come only from the header part under
    // test.
    const std::string scene = "\"scene\": \"" + kScene + "\"";
    // Each value is valid JSON and fails on its range alone. The stage 4294967300 is 2^32 + 4 and
    // would turn into 4 if it were cut to 32 bits.
    for (const Case& c : {
             // 3e38 as a float's bits
             Case{"\"settings\": {\"gameSpeed\": {\"float\": 2137108966}}",
                  "setting \"gameSpeed\" is out of range (from 0 to 100)"},
             Case{"\"settings\": {\"HighS\": {\"int\": -1}}", "setting \"HighS\" is out of range"},
             Case{"\"settings\": {\"stage\": {\"int\": 4294967300}}",
                  "setting \"stage\" is out of the integer range"},
             // a score at the integer limit overflowed in the shot scoring
             Case{"\"blackboard\": {\"config.playerScore\": 2147483647}",
                  "blackboard values of the wrong type or out of range"},
         }) {
        // The second line supplies a check, so the refusal isn't the one for a recording that has
        // none.
        std::ofstream(path) << "{\"talvonReplay\": 1, " << scene << ", " << c.head
                            << "}\n{\"hash\": \"1\"}\n";
        ReplayResult r = runReplay(path);
        EXPECT_EQ(r.status, 2) << c.head;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    // a scene number past 32 bits is not scene 4
    std::ofstream(path) << "{\"talvonReplay\": 1, \"scene\": \"4294967300\"}\n";
    // With anyFile off and no named file, only bundled scene numbers are left. Calls without
    // options do accept the fixture file, as the other tests rely on.
    EXPECT_EQ(runReplay(path, {.anyFile = false, .namedFile = ""}).status, 2);
    // a recording made on a scene file replays only when that file is the one named
    const std::string rec = record(70);
    ReplayResult strict = runReplay(rec, {.anyFile = false, .namedFile = ""});
    EXPECT_EQ(strict.status, 2);
    EXPECT_NE(strict.message.find("a recording may name a bundled scene number, or the file given "
                                  "with --scene"),
              std::string::npos)
        << strict.message;
    // The same recording passes once the named file equals the one in its header, which shows that
    // the refusal above was about the name and not the content.
    EXPECT_EQ(runReplay(rec, {.anyFile = false, .namedFile = kScene}).status, 0);
    std::remove(rec.c_str());
    std::remove(path.c_str());
}

TEST(Replay, AnUnreadableRecordingSaysSo) {
    EXPECT_EQ(runReplay("/nonexistent.jsonl").status, 2);
    // a pipe with no writer, and a folder, are said to be no recording without waiting
    const std::string fifo = "/tmp/talvon-replay-fifo-" + std::to_string(::getpid());
    // A plain open for reading blocks on a pipe until a writer appears, so without a look at the
    // file type first this test would hang and not fail.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ReplayResult piped = runReplay(fifo);
    std::remove(fifo.c_str());
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.message.find("is not a regular file"), std::string::npos) << piped.message;
    EXPECT_NE(runReplay("/tmp").message.find("is a directory"), std::string::npos);
    const std::string path = "/tmp/talvon-replay-bad-" + std::to_string(::getpid());
    std::ofstream(path) << "{\"hello\": 1}\n";
    ReplayResult r = runReplay(path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.message.find("not a Talvon recording"), std::string::npos);
    std::remove(path.c_str());
}

// A line of a gigabyte, or one that would build a huge tree, aborted the replay under a cap.
TEST(Replay, LinesTooLongOrTooBigToBuildAreRefusedInOneLine) {
    const std::string path = "/tmp/talvon-replay-big-" + std::to_string(::getpid());
    const std::string head =
        R"({"talvonReplay": 1, "scene": "4", "version": ")" + std::string(version()) + "\"}\n";
    std::string touches = R"({"dt": 0, "t": [)";
    // The zeros alone reach the limit; the array that holds them and the value of dt take the line
    // over it.
    for (std::size_t i = 0; i < kMaxLineJsonValues; ++i) touches += i ? ",0" : "0";
    touches += "]}";
    // The first two texts are one byte too long. The second of them is also nested far too deep,
    // so its message shows that length is checked first. The 1000 brackets are short enough to
    // pass that check and fail on depth.
    const struct {
        std::string text, says;
    } cases[] = {
        {std::string(kMaxReplayLineBytes + 1, ' '),
         ":1: the line is longer than the 1 MiB a line of a recording may have"},
        {head + std::string(kMaxReplayLineBytes + 1, '['),
         ":2: the line is longer than the 1 MiB a line of a recording may have"},
        {head + std::string(1000, '['), ":2: values nested deeper than 32 levels"},
        {head + touches, ":2: more than 100000 JSON values"},
    };
    for (const auto& c : cases) {
        std::ofstream(path) << c.text;
        const ReplayResult r = runReplay(path);
        EXPECT_EQ(r.status, 2) << c.says;
        // The whole message is compared, so it has to begin with the path and line number and
        // nothing may follow the expected text.
        EXPECT_EQ(r.message, path + c.says);
    }
    std::remove(path.c_str());
}

TEST(Replay, ARecordingOfAnotherVersionIsRefusedInOneLine) {
    const std::string path = record(70);
    std::ifstream in(path);
    std::string first, rest, line;
    std::getline(in, first);
    while (std::getline(in, line)) rest += line + "\n";
    in.close();
    // The header is parsed so that its version can be replaced while its other fields, and all the
    // lines after it, stay as recorded.
    const nlohmann::json head = nlohmann::json::parse(first);
    ASSERT_EQ(head.value("version", ""), version()) << "the recording names its version";
    const std::string here = ", this is version " + std::string(version());
    // Covers a different version, a missing one and one of the wrong type; the last two must read
    // the same to the user.
    struct Case {
        nlohmann::json stamp;  // null: no version in the recording
        std::string says;
    } cases[] = {
        {"0.0.1", "recorded by version 0.0.1 of the game" + here},
        {nullptr, "recorded by an unknown version of the game" + here},
        {7, "recorded by an unknown version of the game" + here},
    };
    for (const Case& c : cases) {
        nlohmann::json h = head;
        // The null stamp is only a marker for this table: the key is taken out, not written as
        // null.
        if (c.stamp.is_null()) h.erase("version");
        else h["version"] = c.stamp;
        std::ofstream(path) << h.dump() << "\n" << rest;
        const ReplayResult r = runReplay(path);
        EXPECT_EQ(r.status, 2) << c.stamp;
        EXPECT_EQ(r.frames, 0u) << "nothing is played";
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the message may go on after the expected text.
        EXPECT_EQ(r.message.rfind(path + ":1: " + c.says, 0), 0u) << r.message;
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tv::test
