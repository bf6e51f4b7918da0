// The headless platform: scripted input, ads whose outcome is a setting of the run, and the
// simulator that runs a scene for N frames and dumps the state as JSON Lines.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/headless_ads.h"
#include "engine/input.h"
#include "engine/services.h"

namespace tv {

// One line of an input script.
struct InputLine {
    std::uint64_t frame = 0;
    std::optional<float> horizontal, vertical, fire1;
    std::vector<std::string> keysDown, keysUp;
    std::optional<std::vector<Touch>> touches;
    std::string press;
    std::optional<AdResult> adResult;
};

// Parses an input script (JSON Lines); errors name the line.
Result<std::vector<InputLine>> parseInputScript(std::string_view text, const std::string& label);

// Applies script lines frame by frame, holding values until a later line changes them.
class ScriptedInput {
public:
    explicit ScriptedInput(std::vector<InputLine> lines);
    // Fills `in` for frame `frame`; returns the GUI button to press in that frame ("" = none)
    // and the ad outcome scripted for it.
    std::string apply(std::uint64_t frame, Input& in, HeadlessAds* ads);

private:
    std::vector<InputLine> lines_;
    std::size_t next_ = 0;
    Input held_;
};

struct SimOptions {
    std::string scene;  // build number or file
    std::uint64_t frames = 600;
    double dt = 1.0 / 60.0;
    std::string inputFile;
    std::vector<std::string> sets;      // owner.field=VALUE
    std::vector<std::string> settings;  // KEY=VALUE
    std::string settingsFile;           // "" = a fresh temporary file
    int screenW = 960, screenH = 540;
    std::string ads = "ready";
    std::string dumpFile;           // "" = standard output
    std::uint64_t dumpEvery = 0;    // 0 = only after the last frame
    bool autopilot = false;         // the autopilot plays (after the input script's lines)
    bool untilSceneChange = false;  // stop after the frame that loads another scene
};

// Largest input script read, and most lines it may hold (a line holds until a later one
// changes it, so this is hours of play).
constexpr std::size_t kMaxInputScriptBytes = 16u << 20;
constexpr std::size_t kMaxInputScriptLines = 200000;
// Longest line of a recording, and what one line of a recording or an input script may hold:
// real lines are a few kilobytes, and a JSON tree takes many times the memory of its text.
constexpr std::size_t kMaxReplayLineBytes = 1u << 20;
constexpr int kMaxLineJsonDepth = 32;
constexpr std::size_t kMaxLineJsonValues = 100000;
// Longest run and frame time the simulator takes.
constexpr std::uint64_t kMaxSimFrames = 100000000;  // 19 days at 60 frames a second
constexpr double kMaxSimFrameTime = 10;
// Shared values set from outside (--set, replays): whole numbers within a billion keep the sums
// of a run inside 32 bits; floats within a thousand keep speeds and times sane.
constexpr int kMaxSharedCount = 1000000000;
constexpr float kMaxSharedValue = 1000;

// A --scene value: a build number (digits only), or nothing when it names a file. A number too
// large for any build list is an error.
Result<std::optional<int>> sceneNumberArg(std::string_view scene);

// Runs the simulator; returns the exit status (0 ok, 2 bad option, scene or script line).
int runSim(const SimOptions& o, std::ostream& err);

// JSON text of one dump line (without the newline).
std::string dumpLine(Game& g, const std::vector<GameEvent>& events,
                     const std::vector<std::string>& extraEvents);

// Sets "owner.field=VALUE" on the blackboard; errors name what is wrong.
Result<void> setBlackboard(GameState& state, std::string_view assignment);
// Sets "KEY=VALUE" in settings (whole numbers as int, others as float).
Result<void> setSetting(Settings& s, std::string_view assignment);

}  // namespace tv
