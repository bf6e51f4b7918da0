/*
 * Writes a played game as JSON Lines and plays such a file back to see whether it reaches the same
 * states. Recorder::open puts the starting values in a head line, frame() adds the input of a
 * frame, after() adds a state hash when the game clock enters another second, and finish() covers
 * the frames left at the end. runReplay builds a new Game from the head, feeds it the frame lines
 * in file order and compares stateHash at every check line. The writing and the parsing side share
 * key names, array order and float encoding, so a change to one needs the same change to the
 * other.
 */
#include "platform/headless/replay.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/json_limits.h"
#include "engine/version.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/headless.h"

namespace tv {

using Json = nlohmann::json;

namespace {

// Running 64-bit hash after the FNV-1a scheme: xor a byte in, then multiply, wrapping modulo 2^64.
// Each byte depends on all before it, so the order of the calls is part of the result.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of v, so T must have no padding, whose bytes could differ between equal
    // values. Floats count by their bits: 0.0 and -0.0 hash differently though they compare equal.
    template <class T>
    void pod(const T& v) {
        bytes(&v, sizeof v);
    }
    // The length goes in first so that neighbouring strings cannot run together: "ab" then "c"
    // hashes differently from "a" then "bc".
    void str(const std::string& s) {
        pod(static_cast<std::uint64_t>(
            s.size()));  // the same width on 32-bit targets (the browser)
        bytes(s.data(), s.size());
    }
};

// These words are part of the recording format, and phaseOf must know each of them.
const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    // Reached only by a value outside the cases above; "began" matches what phaseOf makes of a
    // word it does not know.
    return "began";
}

// An unknown word is no error and reads as Began, so a phase added to phaseName but not here would
// come back changed.
TouchPhase phaseOf(const std::string& s) {
    if (s == "moved") return TouchPhase::Moved;
    if (s == "stationary") return TouchPhase::Stationary;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "canceled") return TouchPhase::Canceled;
    return TouchPhase::Began;
}

// Floats are written as their bit patterns so a replay reads back exactly what was played.
std::uint32_t bits(float f) {
    // Copying the bytes is the defined way to see a float's bits; reading it through a cast
    // pointer would break the aliasing rules. For example 1.0f becomes 1065353216.
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float unbits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
// A float's bit pattern as written above: a whole number that fits 32 bits.
bool isBits(const Json& v) {
    // The JSON library marks a parsed integer without a minus sign as unsigned, so negative and
    // fractional numbers fail here. Patterns of NaN and infinity pass, which is why the callers
    // check the range or finiteness after unbits().
    return v.is_number_unsigned() && v.get<std::uint64_t>() <= 0xFFFFFFFFu;
}

// What a recording can hold is what a game can reach: frame times of a real platform, game
// speeds and shared values of everyday size. Wilder values are refused rather than played,
// since they would run the clock past what the game's whole-second counters can hold.
constexpr float kMaxFrameTime = 10;

constexpr JsonLimits kLineLimits{kMaxLineJsonDepth, kMaxLineJsonValues};

std::string tooLongLine() {
    // The shift turns bytes into whole MiB (1048576 >> 20 is 1), so a limit below 1 MiB would be
    // reported as 0.
    return "the line is longer than the " + std::to_string(kMaxReplayLineBytes >> 20) +
           " MiB a line of a recording may have";
}

// Writes every blackboard field under "owner.name". The field's type decides how the untyped
// pointer is read, and whatever is neither Int nor Float is taken as a bool.
Json bbJson(const GameState& state) {
    Json j = Json::object();
    for (const StateField& f : state.fields()) {
        const std::string key = std::string(f.owner) + "." + std::string(f.name);
        const void* p = state.value(f);
        if (f.type == FieldType::Int) j[key] = *static_cast<const int*>(p);
        else if (f.type == FieldType::Float) j[key] = bits(*static_cast<const float*>(p));
        else j[key] = *static_cast<const bool*>(p);
    }
    return j;
}

// Reads back what bbJson wrote. A field absent from j keeps its value, and keys that match no
// field are ignored. The first bad value ends the loop with the fields before it already set, so
// after false the caller must drop the state, as parseReplayHead does.
bool bbFromJson(GameState& state, const Json& j) {
    if (!j.is_object()) return false;
    for (const StateField& f : state.fields()) {
        const std::string key = std::string(f.owner) + "." + std::string(f.name);
        if (!j.contains(key)) continue;
        const Json& v = j[key];
        void* p = state.value(f);
        // Unsigned numbers are compared as unsigned because one above 2^63-1 would turn negative
        // as an int64: 1000000000 is taken, 1000000001 refused. In the float case a NaN is refused
        // too, since its comparison with the limit is false.
        if (f.type == FieldType::Int && v.is_number_integer() &&
            (v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t(kMaxSharedCount)
                                    : std::llabs(v.get<std::int64_t>()) <= kMaxSharedCount))
            *static_cast<int*>(p) = static_cast<int>(v.get<std::int64_t>());
        else if (f.type == FieldType::Float && isBits(v) &&
                 std::fabs(unbits(v.get<std::uint32_t>())) <= kMaxSharedValue)
            *static_cast<float*>(p) = unbits(v.get<std::uint32_t>());
        else if (f.type == FieldType::Bool && v.is_boolean())
            *static_cast<bool*>(p) = v.get<bool>();
        else return false;
    }
    return true;
}

// The lines of a recording, read through stdio (see Recorder).
class LineReader {
public:
    // Binary mode leaves the bytes as they are, so a '\r' before the line break stays in the line.
    // If the open fails, f_ is null and the object must be tested with operator bool before next()
    // is called.
    explicit LineReader(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {}
    ~LineReader() {
        if (f_) std::fclose(f_);
    }
    // A copy would close the same FILE a second time.
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    explicit operator bool() const { return f_ != nullptr; }
    // The next line of at most `max` bytes, without its line break; a longer one is read no
    // further than the limit and `tooLong` is set. False at the end of the file.
    bool next(std::string& line, std::size_t max, bool& tooLong) {
        line.clear();
        tooLong = false;
        // An int, not a char, so that EOF stays distinct from the byte 0xFF.
        int c;
        // Tells a last line without a line break from the end of the file: "a\nb" gives "a", "b",
        // then false, while "a\n" gives "a", then false with no empty line after it.
        bool any = false;
        while ((c = std::getc(f_)) != EOF) {
            any = true;
            if (c == '\n') return true;
            // Tested after the line break, so a line of exactly max bytes still passes. The rest
            // of a longer line stays unread and the next call would start in its middle; runReplay
            // therefore stops at tooLong.
            if (line.size() >= max) {
                tooLong = true;
                return true;
            }
            line.push_back(static_cast<char>(c));
        }
        return any;
    }

private:
    std::FILE* f_;
};

}  // namespace

// Decides both which settings Recorder::open stores and which ones stateHash covers. The two must
// agree: a setting hashed but not stored could make a faithful replay differ.
bool isRuleSetting(std::string_view key) {
    return key == "HighS" || key == "stage" || key == "gameSpeed";
}

// Condenses the game into one number that changes, but for a chance collision, with the last bit
// of any value fed in. What goes in and in which order is fixed by the recordings: adding,
// dropping or moving a line changes every hash, so recordings made before no longer match.
std::uint64_t stateHash(const Game& g) {
    Fnv h;
    h.pod(g.clock.time());
    h.pod(g.clock.sceneTime());
    h.pod(g.clock.timeScale);
    h.pod(g.scene().buildNumber());
    const GameState& state = g.state();
    for (const StateField& f : state.fields()) {
        const void* p = state.value(f);
        if (f.type == FieldType::Int) h.pod(*static_cast<const int*>(p));
        else if (f.type == FieldType::Float) h.pod(*static_cast<const float*>(p));
        else h.pod(*static_cast<const bool*>(p));
    }
    for (const auto& [k, v] : g.settings.values()) {
        if (!isRuleSetting(k)) continue;
        h.str(k);
        if (const int* i = std::get_if<int>(&v)) h.pod(*i);
        else h.pod(std::get<float>(v));
    }
    const Scene& s = g.scene();
    // Entities go in by the scene's own order, so the same entities in another order give another
    // hash. Slots without an entity add nothing.
    for (std::uint32_t slot : s.order()) {
        const Entity* e = s.at(slot);
        if (!e) continue;
        h.pod(e->id());
        h.str(e->name);
        const Vec3 p = e->position();
        const Quat q = e->rotation();
        h.pod(p);
        h.pod(q);
        h.pod(e->material.color);
        h.pod(e->active);
    }
    // Only the number of pending routines counts, widened to 64 bits for the same reason as the
    // string lengths.
    h.pod(static_cast<std::uint64_t>(g.pendingRoutines()));
    return h.h;
}

// Starts the file, replacing one already at that path, with the values g holds now. runReplay puts
// these back first and loads the scene afterwards, so they should be taken before that load;
// otherwise its effects on them could be applied twice.
bool Recorder::open(const std::string& path, const Game& g, const std::string& scene) {
    out_.reset(std::fopen(path.c_str(), "wb"));
    if (!out_) return false;
    Json settings = Json::object();
    for (const auto& [k, v] : g.settings.values()) {
        if (!isRuleSetting(k)) continue;
        if (const int* i = std::get_if<int>(&v)) settings[k] = {{"int", *i}};
        else settings[k] = {{"float", bits(std::get<float>(v))}};
    }
    Json head{{"talvonReplay", 1},    {"version", version()},
              {"scene", scene},       {"timeScale", bits(g.clock.timeScale)},
              {"settings", settings}, {"blackboard", bbJson(g.state())}};
    // A day of 0 is left out, and the parsed head then keeps its default.
    if (g.services().today != 0) head["today"] = g.services().today;
    line(head.dump());
    // Taking the current second and frame as already covered means after() waits for the clock to
    // reach another second, and finish() adds no check if no frame was played.
    lastSecond_ = static_cast<int>(g.clock.time());
    hashedFrame_ = g.frameNumber();
    return good();
}

// Zero values and empty lists are left out to keep lines short; parseReplayLine gives the same
// zeros and empty lists back. A frame's line has to be written before the check that covers it,
// because the replay hashes after playing the lines above a check.
void Recorder::frame(float realDt, const Input& in, const std::string& press) {
    Json j{{"dt", bits(realDt)}};
    if (in.horizontal != 0) j["h"] = bits(in.horizontal);
    if (in.vertical != 0) j["v"] = bits(in.vertical);
    if (in.fire1 != 0) j["f"] = bits(in.fire1);
    if (!in.keysHeld.empty()) j["kh"] = in.keysHeld;
    if (!in.keysDown.empty()) j["kd"] = in.keysDown;
    if (!in.keysUp.empty()) j["ku"] = in.keysUp;
    if (!in.touches.empty()) {
        Json ts = Json::array();
        // The order of these six items is what parseReplayLine expects by position.
        for (const Touch& t : in.touches)
            ts.push_back(
                {t.fingerId, bits(t.x), bits(t.y), bits(t.dx), bits(t.dy), phaseName(t.phase)});
        j["t"] = ts;
    }
    if (!press.empty()) j["p"] = press;
    // By default dump() throws on text that is not valid UTF-8; here the bad bytes are replaced,
    // so the line is still written.
    line(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Call it once the frame has been played. Going from 3.98 s to 4.01 s writes a check, from 4.01 s
// to 4.03 s none, and a jump over several seconds writes just one.
void Recorder::after(const Game& g) {
    const int second = static_cast<int>(g.clock.time());
    if (second == lastSecond_) return;
    lastSecond_ = second;
    hash(g);
}

// Without this last check the frames since the previous one would be unverified, and runReplay
// reports such a recording as failed. The frame comparison avoids a second check when after() has
// just written one.
void Recorder::finish(const Game& g) {
    if (hashedFrame_ != g.frameNumber()) hash(g);
    if (out_) std::fflush(out_.get());
}

void Recorder::line(const std::string& text) {
    if (!out_) return;
    std::fwrite(text.data(), 1, text.size(), out_.get());
    std::fputc('\n', out_.get());
}

// The hash is written as decimal text and runReplay compares it as text. The frame number lets it
// tell missing or extra frame lines from a state that truly differs.
void Recorder::hash(const Game& g) {
    Json j{{"hash", std::to_string(stateHash(g))}, {"frame", g.frameNumber()}};
    line(j.dump());
    hashedFrame_ = g.frameNumber();
}

Result<ReplayHead> parseReplayHead(std::string_view line) {
    Result<Json> parsed = parseJsonWithin<Json>(line, kLineLimits);
    // Errors about the limits are passed on as they are. Text that is not JSON carries on with a
    // null value and ends in the "not a Talvon recording" message below.
    if (!parsed && parsed.error().rfind("malformed", 0) != 0) return Error{parsed.error()};
    Json head = parsed ? std::move(parsed.value()) : Json();
    if (!head.is_object() || !head.contains("talvonReplay") ||
        !head["talvonReplay"].is_number_integer() ||
        head["talvonReplay"].get<std::int64_t>() != 1 || !head.contains("scene") ||
        !head["scene"].is_string())
        return Error{"not a Talvon recording"};
    ReplayHead h;
    h.scene = head["scene"].get<std::string>();
    if (head.contains("version") && head["version"].is_string())
        h.version = head["version"].get<std::string>();
    if (head.contains("settings") && head["settings"].is_object())
        for (auto it = head["settings"].begin(); it != head["settings"].end(); ++it) {
            const Json& v = it.value();
            if (v.contains("int") && v["int"].is_number_integer()) {
                // Unsigned and signed numbers are compared apart, so that a huge unsigned one
                // cannot wrap into range: 2147483647 is taken, 2147483648 refused.
                const Json& i = v["int"];
                if (i.is_number_unsigned() ? i.get<std::uint64_t>() > 2147483647u
                                           : (i.get<std::int64_t>() > 2147483647 ||
                                              i.get<std::int64_t>() < -2147483648LL))
                    return Error{"setting \"" + it.key() + "\" is out of the integer range"};
                h.settings[it.key()] = static_cast<int>(i.get<std::int64_t>());
            } else if (v.contains("float") && isBits(v["float"])) {
                h.settings[it.key()] = unbits(v["float"].get<std::uint32_t>());
            } else {
                // An entry with neither a usable "int" nor a usable "float" is skipped, not
                // refused.
                continue;
            }
            // the same ranges as a stored settings file
            if (!Settings::inRange(it.key(), h.settings[it.key()])) {
                const NumberRange* r = Settings::storedRange(it.key());
                return Error{"setting \"" + it.key() + "\" is out of range" +
                             (r ? " (" + rangeText(*r) + ")" : " (not a finite number)")};
            }
        }
    if (head.contains("today") && head["today"].is_number_integer()) {
        // A number of 2^63 or more turns negative in this conversion and is caught by the test for
        // d < 0.
        const std::int64_t d = head["today"].get<std::int64_t>();
        if (d < 0 || d > 99991231) return Error{"the day is not a date as YYYYMMDD"};
        h.today = static_cast<int>(d);
    }
    if (!bbFromJson(h.bb, head.contains("blackboard") ? head["blackboard"] : Json::object()))
        return Error{"blackboard values of the wrong type or out of range"};
    if (head.contains("timeScale") && isBits(head["timeScale"])) {
        h.timeScale = unbits(head["timeScale"].get<std::uint32_t>());
        // Written as a negated "in range" so that NaN, which fails every comparison, is refused;
        // "below 0 or above the limit" would let it through.
        if (!(*h.timeScale >= 0 && *h.timeScale <= kMaxTimeScale))
            return Error{"the time scale is not a number from 0 to " +
                         std::to_string(int(kMaxTimeScale))};
    }
    return h;
}

// Reads either kind of line after the head: a state check if it has "hash", even when "dt" is
// there too, otherwise a frame.
Result<ReplayLine> parseReplayLine(std::string_view line) {
    Result<Json> parsed = parseJsonWithin<Json>(line, kLineLimits);
    if (!parsed && parsed.error().rfind("malformed", 0) != 0) return Error{parsed.error()};
    if (!parsed || !parsed.value().is_object()) return Error{"not a JSON object"};
    Json& j = parsed.value();
    ReplayLine l;
    if (j.contains("hash")) {
        l.isHash = true;
        // A hash that is not text becomes "", which no decimal number equals, so the replay
        // reports a difference.
        l.hash = j["hash"].is_string() ? j["hash"].get<std::string>() : "";
        if (j.contains("frame") && j["frame"].is_number_unsigned())
            l.frame = j["frame"].get<std::uint64_t>();
        return l;
    }
    if (!j.contains("dt") || !isBits(j["dt"])) return Error{"a frame line needs \"dt\""};
    l.dt = unbits(j["dt"].get<std::uint32_t>());
    if (!(l.dt >= 0 && l.dt <= kMaxFrameTime))
        return Error{"the frame time is not a number from 0 to " +
                     std::to_string(int(kMaxFrameTime)) + " seconds"};
    Input& inp = l.input;
    bool finite = true;
    // Gives 0 for a key that is absent or of the wrong type, as frame() leaves zeros out. NaN and
    // infinity are noted in `finite`, which the touches add to and which is tested once after
    // them.
    auto f = [&](const char* k) {
        const float v = j.contains(k) && isBits(j[k]) ? unbits(j[k].get<std::uint32_t>()) : 0.0f;
        finite = finite && std::isfinite(v);
        return v;
    };
    inp.horizontal = f("h");
    inp.vertical = f("v");
    inp.fire1 = f("f");
    auto keys = [&](const char* k, std::vector<std::string>& dst) {
        if (j.contains(k) && j[k].is_array())
            for (const Json& s : j[k])
                if (s.is_string()) dst.push_back(s.get<std::string>());
    };
    keys("kh", inp.keysHeld);
    keys("kd", inp.keysDown);
    keys("ku", inp.keysUp);
    if (j.contains("t") && j["t"].is_array())
        for (const Json& t : j["t"]) {
            // A touch with another number of items is skipped, while one with six items of the
            // wrong type fails the whole line.
            if (!t.is_array() || t.size() != 6) continue;
            // [finger, x, y, dx, dy, phase], the floats as their bit patterns
            if (!t[0].is_number_integer() || !t[5].is_string())
                return Error{"a touch needs [finger, x, y, dx, dy, phase]"};
            for (int i = 1; i <= 4; ++i)
                if (!isBits(t[i])) return Error{"a touch needs [finger, x, y, dx, dy, phase]"};
            Touch tc;
            tc.fingerId = t[0].get<int>();
            tc.x = unbits(t[1].get<std::uint32_t>());
            tc.y = unbits(t[2].get<std::uint32_t>());
            tc.dx = unbits(t[3].get<std::uint32_t>());
            tc.dy = unbits(t[4].get<std::uint32_t>());
            tc.phase = phaseOf(t[5].get<std::string>());
            finite = finite && std::isfinite(tc.x) && std::isfinite(tc.y) && std::isfinite(tc.dx) &&
                     std::isfinite(tc.dy);
            inp.touches.push_back(tc);
        }
    if (!finite) return Error{"an input value is not a finite number"};
    l.press = j.contains("p") && j["p"].is_string() ? j["p"].get<std::string>() : "";
    return l;
}

// Status 2 means the recording could not be read or played, status 1 that it was played but a
// check failed or frames went unverified. The first problem found ends the run.
ReplayResult runReplay(const std::string& path, const ReplayScenes& scenes) {
    ReplayResult r;
    // a named pipe would hold the read for ever: only regular files are recordings
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        r.status = 2;
        r.message = path + (S_ISDIR(st.st_mode) ? ": is a directory, not a recording"
                                                : ": is not a regular file, not a recording");
        return r;
    }
    LineReader in(path);
    if (!in) {
        r.status = 2;
        r.message = path + ": cannot read the recording";
        return r;
    }
    std::string line;
    bool tooLong = false;
    if (!in.next(line, kMaxReplayLineBytes, tooLong)) {
        r.status = 2;
        r.message = path + ": empty recording";
        return r;
    }
    if (tooLong) {
        r.status = 2;
        r.message = path + ":1: " + tooLongLine();
        return r;
    }
    Result<ReplayHead> head = parseReplayHead(line);
    if (!head) {
        r.status = 2;
        r.message = path + ":1: " + head.error();
        return r;
    }
    // Any change of the game may change what a frame does, so a recording is only checked against
    // the version that made it.
    if (head->version != version()) {
        r.status = 2;
        r.message = path + ":1: recorded by " +
                    (head->version.empty() ? "an unknown version" : "version " + head->version) +
                    " of the game, this is version " + std::string(version()) +
                    ": a replay plays back only on the version that recorded it";
        return r;
    }
    // ads is declared before the game because services hands the game a pointer to it; locals are
    // destroyed in reverse, so it outlives g.
    HeadlessAds ads;
    Services services;
    services.ads = &ads;
    services.today = head->today;
    Game g(gameRegistry(), BuildList::bundled(), services,
           std::make_unique<MemorySettingsStorage>());
    // Settings, blackboard and time scale are set before the scene loads, so that whatever runs
    // during the load already sees the recorded values.
    for (const auto& [k, v] : head->settings) {
        if (const int* i = std::get_if<int>(&v)) g.settings.setInt(k, *i);
        else g.settings.setFloat(k, std::get<float>(v));
    }
    blackboard(g) = head->bb;
    if (head->timeScale) g.clock.timeScale = *head->timeScale;
    const std::string& scene = head->scene;
    const Result<std::optional<int>> number = sceneNumberArg(scene);
    if (!number) {
        r.status = 2;
        r.message = path + ":1: " + number.error();
        return r;
    }
    // Tested before the load, so a file the caller did not allow is never opened.
    if (!number.value() && !scenes.anyFile && scene != scenes.namedFile) {
        r.status = 2;
        r.message = path + ":1: the recording starts the scene file \"" + oneLine(scene) +
                    "\"; a recording may name a bundled scene number, or the file given with "
                    "--scene";
        return r;
    }
    Result<void> loaded = number.value() ? g.loadScene(*number.value()) : g.loadSceneFile(scene);
    if (!loaded) {
        r.status = 2;
        r.message = path + ": " + loaded.error();
        return r;
    }
    int lineNo = 1;
    std::uint64_t unchecked = 0;  // frames played since the last check
    while (in.next(line, kMaxReplayLineBytes, tooLong)) {
        ++lineNo;
        if (tooLong) {
            r.status = 2;
            r.message = path + ":" + std::to_string(lineNo) + ": " + tooLongLine();
            return r;
        }
        if (line.empty()) continue;
        Result<ReplayLine> l = parseReplayLine(line);
        if (!l) {
            r.status = 2;
            r.message = path + ":" + std::to_string(lineNo) + ": " + l.error();
            return r;
        }
        if (l->isHash) {
            ++r.checks;
            const std::string got = std::to_string(stateHash(g));
            r.lastHash = stateHash(g);
            // Compared before the hash because it names the cause: a check of frame 120 met after
            // frame 119 means that lines are missing, where the hash would only say that the state
            // differs.
            if (l->frame && *l->frame != g.frameNumber()) {
                r.status = 1;
                r.message = path + ":" + std::to_string(lineNo) + ": a state check of frame " +
                            std::to_string(*l->frame) + " comes after frame " +
                            std::to_string(g.frameNumber()) + " (frames removed or added)";
                return r;
            }
            unchecked = 0;
            if (l->hash != got) {
                r.status = 1;
                r.message = path + ":" + std::to_string(lineNo) + ": state differs at frame " +
                            std::to_string(g.frameNumber()) + " (recorded hash " + l->hash +
                            ", replayed " + got + ")";
                return r;
            }
            continue;
        }
        // Input, logic, then the GUI pass with the button press: a recorded run has to play its
        // frames in this same order, or the states drift apart. The recording holds no screen
        // size, so the GUI pass gets a fixed one.
        g.input = l->input;
        g.logic(l->dt);
        g.guiPass(960, 540, {}, l->press);
        ++r.frames;
        ++unchecked;
    }
    r.lastHash = stateHash(g);
    // Tested first, since with no checks at all the frames would count as unchecked too and the
    // message would be less exact.
    if (r.checks == 0) {
        r.status = 1;
        r.message = path + ": no state check in the recording: it verifies nothing";
    } else if (unchecked > 0) {
        r.status = 1;
        r.message = path + ": the last " + std::to_string(unchecked) +
                    " frames have no state check after them, so nothing verifies them";
    }
    return r;
}

}  // namespace tv
