/*
 * Runs the game one page frame at a time and packs what the page shows. The constructor sets up
 * services, game and optional recorder, and loads the first scene last. After that setInput
 * replaces the stored input and frame uses it, stepping either the game or the attract mode's demo
 * and leaving the quads and the report to be read. Recordings pass through files under /tmp,
 * because the recorder and the replay work on paths.
 */
#include "platform/web/web_app.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/headless.h"
#include "platform/web/js.h"
#include "platform/web/web_settings.h"
#include "screens/captions/pause.h"

namespace tv::web {

using Json = nlohmann::json;

namespace {

// Today as YYYYMMDD (the browser's clock, in its time zone as far as WASI tells), for the best
// runs.
int todayStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    // tm_year counts from 1900 and tm_mon from 0, so the fields 131, 2 and 7 give 20310307.
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

constexpr const char* kLiveRecording = "/tmp/talvon-live.rec";
constexpr const char* kReplayFile = "/tmp/talvon-replay.rec";

// An unknown word counts as a touch that began.
TouchPhase phaseOf(const std::string& s) {
    if (s == "moved") return TouchPhase::Moved;
    if (s == "stationary") return TouchPhase::Stationary;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "canceled") return TouchPhase::Canceled;
    return TouchPhase::Began;
}

// A missing key, a value of another type and a number that isn't finite all read as 0, so callers
// needn't check.
float num(const Json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_number()) return 0;
    const double d = j[key].get<double>();
    return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
}

void strings(const Json& j, const char* key, std::vector<std::string>& out) {
    out.clear();
    if (!j.contains(key) || !j[key].is_array()) return;
    for (const Json& s : j[key])
        if (s.is_string()) out.push_back(s.get<std::string>());
}

bool writeFile(const char* path, std::string_view text) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the condition so that the file is closed even after a short write. It
    // can fail itself, when the last buffered bytes are written out.
    return std::fclose(f) == 0 && ok;
}

// The scene's pause behaviour, if it has one (stages do).
const pause* stagePause(const Game& g) {
    for (std::uint32_t slot : g.scene().order())
        if (const Entity* e = g.scene().at(slot))
            if (const pause* p = e->get<pause>()) return p;
    return nullptr;
}

// The keys the page may read and write, each with the value used until one is stored. Other keys
// read as 0 and are ignored on writing, so the page can't reach the game's own settings through
// them.
constexpr std::pair<std::string_view, int> kOptions[] = {{"mute", 0}, {"vibration", 1}};

}  // namespace

void WebApp::setPaused(bool paused) { game_->shell.setPaused(paused); }

int WebApp::option(std::string_view key) const {
    for (const auto& [k, def] : kOptions)
        if (k == key) return game_->settings.getInt(key, def);
    return 0;
}

void WebApp::setOption(std::string_view key, int value) {
    for (const auto& [k, def] : kOptions)
        if (k == key) game_->settings.setInt(key, value != 0 ? 1 : 0);
}

WebApp::WebApp(std::string_view configText) {
    // With exceptions off, bad text gives a discarded value. That is not an object, so the next
    // line turns it into an empty configuration and the defaults apply.
    const Json config = Json::parse(configText.begin(), configText.end(), nullptr, false);
    const Json cfg = config.is_object() ? config : Json::object();
    std::string scene = "0";
    if (cfg.contains("scene") && cfg["scene"].is_string()) scene = cfg["scene"].get<std::string>();
    const std::string stored = cfg.contains("settings") ? cfg["settings"].dump() : "";
    if (cfg.contains("attractAfter") && cfg["attractAfter"].is_number()) {
        const double s = cfg["attractAfter"].get<double>();
        // Without a finite, positive number of seconds attract_ stays as it was constructed.
        if (std::isfinite(s) && s > 0) attract_ = AttractMode({.idleSeconds = s});
    }

    Services services;
    services.ads = &ads_;
    services.openUrl = [](std::string_view url) { tvjs_openUrl(url.data(), url.size()); };
    services.log = [](std::string_view line) { jsLog(line); };
    services.vibrates = true;  // the page buzzes a phone where the browser can
    services.today = todayStamp();
    game_ = std::make_unique<Game>(gameRegistry(), BuildList::bundled(), services,
                                   std::make_unique<LocalStorageSettings>(stored));
    ads_.attach(*game_);
    // The recorder is opened before the scene loads, as in recordAutopilot. If the file can't be
    // opened the game still starts, just without a recording.
    if (cfg.value("record", false)) {
        recorder_ = std::make_unique<Recorder>();
        if (!recorder_->open(kLiveRecording, *game_, scene)) {
            jsLog(std::string("cannot write the recording ") + kLiveRecording);
            recorder_.reset();
        }
    }
    char* end = nullptr;
    const long n = std::strtol(scene.c_str(), &end, 10);
    // Text that is a number to its last character is a build number; the rest is taken as a scene
    // file. So "12" loads scene 12, while "12a" stops strtol at the "a" and is tried as a file.
    const Result<void> r = !scene.empty() && !*end ? game_->loadScene(static_cast<int>(n))
                                                   : game_->loadSceneFile(scene);
    if (!r) startError_ = r.error();
}

WebApp::~WebApp() = default;

void WebApp::setInput(std::string_view text) {
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    // Unreadable input leaves the previous state in place, while a valid object replaces all of
    // it: a key that is absent clears its part.
    if (j.is_discarded() || !j.is_object()) return;
    Input& in = game_->input;
    // Axes are clamped, so 3 becomes 1, and fire becomes exactly 0 or 1.
    in.horizontal = std::fmax(-1.0f, std::fmin(1.0f, num(j, "h")));
    in.vertical = std::fmax(-1.0f, std::fmin(1.0f, num(j, "v")));
    in.fire1 = num(j, "f") != 0 ? 1.0f : 0.0f;
    strings(j, "held", in.keysHeld);
    strings(j, "down", in.keysDown);
    strings(j, "up", in.keysUp);
    in.touches.clear();
    if (j.contains("touches") && j["touches"].is_array())
        for (const Json& t : j["touches"]) {
            if (!t.is_object()) continue;
            Touch tc;
            tc.fingerId = t.value("id", 0);
            tc.x = num(t, "x");
            tc.y = num(t, "y");
            tc.dx = num(t, "dx");
            tc.dy = num(t, "dy");
            tc.phase = phaseOf(t.value("phase", std::string("began")));
            in.touches.push_back(tc);
        }
    pointer_ = {};
    if (j.contains("pointer") && j["pointer"].is_object()) {
        const Json& p = j["pointer"];
        pointer_.x = num(p, "x");
        pointer_.y = num(p, "y");
        pointer_.down = p.value("down", false);
        pointer_.pressed = p.value("pressed", false);
        pointer_.released = p.value("released", false);
    }
    // Small stick drift up to 0.2 and a pointer that merely moves don't count as input. The flag
    // is only set here and is cleared by frame, so input seen in an earlier call of the same frame
    // isn't lost.
    const bool steering = std::fabs(in.horizontal) > 0.2f || std::fabs(in.vertical) > 0.2f;
    if (steering || in.fire1 != 0 || !in.keysHeld.empty() || !in.keysDown.empty() ||
        !in.touches.empty() || pointer_.down || pointer_.pressed)
        inputSeen_ = true;
}

int WebApp::frame(float dt, int guiWidth, int guiHeight, int worldWidth, int worldHeight) {
    // The negated comparison also catches NaN. A bad step becomes 0, so the frame is still drawn
    // but no time passes.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    const bool input = inputSeen_;
    inputSeen_ = false;
    const int gw = guiWidth > 0 ? guiWidth : 1, gh = guiHeight > 0 ? guiHeight : 1;
    const bool attract = attract_.update(*game_, dt, input);
    Game& g = *game_;
    // Stays empty while the attract mode runs, so the demo's sounds are not reported to the page.
    std::vector<AudioEvent> sounds;
    if (attract) {
        attract_.step(dt, gw, gh);
    } else {
        const Input used = g.input;  // what the recording must replay for this frame
        g.logic(dt);
        g.guiPass(gw, gh, pointer_);
        if (recorder_) {
            // a button pressed by the pointer in this pass is replayed by its text
            const std::vector<std::string>& clicked = g.gui.clicked();
            // Recorded after the GUI pass because only then is the clicked button known. Just the
            // first click is kept, as a frame holds one press.
            recorder_->frame(dt, used, clicked.empty() ? std::string() : clicked.front());
            recorder_->after(g);
        }
        // edges of the pointer belong to one pass
        pointer_.pressed = pointer_.released = false;
        sounds = g.audio.take();
        // a life lost, or a wingman form that fell back to the plain fighter
        const Blackboard& bb = blackboard(g);
        // Counts at most one hit a frame: dead going from 2 to 4 adds one, and so does losing a
        // life and the form together. A form change from one nonzero value to another adds none.
        if (bb.config.dead > lastDead_ || (lastWingman_ != 0 && bb.config.talvon == 0)) ++hits_;
        lastDead_ = bb.config.dead;
        lastWingman_ = bb.config.talvon;
    }

    // the attract mode's game is what is shown; the title stands still behind it and keeps its
    // music
    const Game& shown = attract ? *attract_.game() : g;
    // Taken from the real game even while the demo is shown; the report then gives both pause
    // flags as false.
    const pause* pauser = stagePause(g);
    std::string texts;
    buildQuads(shown.scene(), WorldView{worldWidth, worldHeight}, textures_, quads_, texts,
               shown.gui.worldLook());
    // The report is joined from pieces that are already JSON. Strings are dumped through the
    // library to get their quotes and escapes, and bytes that aren't valid UTF-8 are replaced.
    report_ =
        "{\"gui\":" + guiJson(shown.gui.elements(), textures_) + ",\"texts\":" + texts +
        ",\"audio\":" + audio_.json(g.scene(), sounds) +
        ",\"scene\":" + std::to_string(g.scene().buildNumber()) +
        ",\"timeScale\":" + Json(g.clock.timeScale).dump() +
        ",\"textures\":" + std::to_string(textures_.size()) +
        ",\"error\":" + Json(g.sceneError()).dump(-1, ' ', false, Json::error_handler_t::replace) +
        ",\"attract\":" + (attract ? "true" : "false") +
        ",\"paused\":" + (!attract && pauser && pauser->pause ? "true" : "false") +
        ",\"canPause\":" + (!attract && pauser ? "true" : "false") +
        ",\"file\":" + Json(g.scene().file()).dump(-1, ' ', false, Json::error_handler_t::replace) +
        ",\"hits\":" + std::to_string(hits_) + "}";
    return static_cast<int>(quads_.size() / kQuadFloats);
}

std::string WebApp::dump() { return dumpLine(*game_, {}, {}); }

// A file that can't be read gives empty text, the same as no recording. The limit is 2 to the
// power 30 bytes, which is 1 GiB.
std::string readRecording(const char* path) {
    Result<std::string> text = readRegularFile(path, std::size_t{1} << 30);
    return text ? std::move(text.value()) : std::string();
}

std::string WebApp::hash() const { return std::to_string(stateHash(*game_)); }

// Ends the recording for good: a second call finds no recorder and returns empty text, and later
// frames are not recorded.
std::string WebApp::takeRecording() {
    if (!recorder_) return {};
    recorder_->finish(*game_);  // a final check, so the replay verifies the last frames too
    recorder_.reset();          // closes the file, so everything written is in it
    return readRecording(kLiveRecording);
}

// Needs no WebApp, since runReplay works from the file alone. A failed write is reported as status
// 2 with a message, without the frame and check counts.
std::string WebApp::replay(std::string_view recording) {
    Json out;
    if (!writeFile(kReplayFile, recording)) {
        out = {{"status", 2}, {"message", std::string("cannot write ") + kReplayFile}};
        return out.dump();
    }
    const ReplayResult r = runReplay(kReplayFile);
    out = {{"status", r.status},
           {"frames", r.frames},
           {"checks", r.checks},
           {"hash", std::to_string(r.lastHash)},
           {"message", r.message}};
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tv::web
