// Replays: a recording holds the game's version, the starting settings of the rules and blackboard,
// then the input and frame time of every frame, with a hash of the game state after each second of
// game time. Playing it back must give the same hashes, because the core is deterministic.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/input.h"
#include "game/blackboard.h"

namespace tv {

// Whether a stored setting is one the game's rules read ("HighS", "stage", "gameSpeed"). The
// player's options and the window's size only change how the game is shown and heard, and may
// change between frames (a mute button), so recordings and the state hash leave them out.
bool isRuleSetting(std::string_view key);

// A hash of everything a player could notice: clock, scene, blackboard, the settings the rules
// read and every live entity's identity, place, turn and colour.
std::uint64_t stateHash(const Game& g);

class Recorder {
public:
    // Starts a recording of a game that is about to load `scene` (a build number or a file).
    bool open(const std::string& path, const Game& g, const std::string& scene);
    // Records one frame: its input and the GUI button pressed in it, before it runs...
    void frame(float realDt, const Input& in, const std::string& press);
    // ...and, after it ran, the state hash whenever a new whole second of game time began.
    void after(const Game& g);
    // Ends the recording with the state hash of its last frame, so every frame is checked.
    void finish(const Game& g);
    bool good() const { return out_ && !std::ferror(out_.get()); }

private:
    void hash(const Game& g);
    void line(const std::string& text);
    // stdio rather than a file stream: streams bring the whole locale library into the browser's
    // module (a sixth of its size)
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> out_;
    int lastSecond_ = 0;
    std::uint64_t hashedFrame_ = 0;
};

struct ReplayResult {
    // 0 same hashes all through, to the last frame; 1 a mismatch, or frames no check covers;
    // 2 an unreadable recording
    int status = 0;
    std::uint64_t frames = 0;
    std::uint64_t checks = 0;
    std::uint64_t lastHash = 0;
    std::string message;
};

// The first line of a recording: where play starts and the state before the first frame.
struct ReplayHead {
    std::string version;  // of the game that recorded it ("" when the recording has none)
    std::string scene;    // build number or file
    std::optional<float> timeScale;
    int today = 0;  // the day of the recording (YYYYMMDD), which the best runs note
    SettingMap settings;
    Blackboard bb;  // a fresh blackboard with the recorded values
};
// One later line: a frame to run, or the state hash the game must have at that point.
struct ReplayLine {
    bool isHash = false;
    std::string hash;  // "" when the recorded hash is not a string (it then never matches)
    std::optional<std::uint64_t> frame;  // the frame number the check was recorded after
    float dt = 0;
    Input input;
    std::string press;
};
// Reads the lines of a recording; errors say what is wrong (the caller adds file and line).
// Nothing in a recording is ever run: it holds numbers, key names and button texts only.
Result<ReplayHead> parseReplayHead(std::string_view line);
Result<ReplayLine> parseReplayLine(std::string_view line);

// Which scenes a recording may start: a bundled build number always; a scene file only when the
// caller allows any (its own recordings, tests), or when it is the one the user named.
struct ReplayScenes {
    bool anyFile = true;
    std::string namedFile;  // the --scene the user gave with the recording, if any
};

// Plays a recording back headless and checks every recorded hash. A recording with no check, or
// with frames after its last check, fails: it would pass whatever those frames did.
ReplayResult runReplay(const std::string& path, const ReplayScenes& scenes = {});

}  // namespace tv
