/*
 * Drives the running game: loads scenes, steps them frame by frame and draws their GUI. A logic
 * frame advances the clock, delivers new contacts, updates behaviours, runs due routines, then
 * sweeps the scene and loads a scene that was asked for. A GUI pass ends with the same sweep and
 * load. Behaviours can remove entities while these loops run, so the loops keep handles and
 * resolve them again before each call. A load that fails leaves an empty scene and a message that
 * the GUI pass shows.
 */
#include "engine/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/loader.h"
#include "engine/registry.h"

namespace tv {

const char* adResultName(AdResult r) {
    switch (r) {
        case AdResult::Failed:
            return "failed";
        case AdResult::Skipped:
            return "skipped";
        case AdResult::Finished:
            return "finished";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// The build number is the index into `files`; a number out of range and a null entry both give "".
std::string BuildList::path(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= files.size() || files[n].empty()) return {};
    return dir + "/" + files[n];
}

Result<BuildList> BuildList::load(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return Error{file + ": cannot open the build list"};
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    // Parsing throws nothing: bad JSON comes back as a discarded value, tested next. The last
    // argument allows comments in the file.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return Error{file + ": expected {\"scenes\": [\"file.json\", ...]}"};
    BuildList b;
    auto slash = file.rfind('/');
    b.dir = slash == std::string::npos ? "." : file.substr(0, slash);
    for (const auto& s : j["scenes"]) {
        // A null keeps its place so that later numbers do not shift: in ["a.json", null,
        // "c.json"], c.json is scene 2.
        if (s.is_null()) b.files.emplace_back();
        else if (s.is_string()) {
            std::string name = s.get<std::string>();
            // scene files live beside the build list; no paths out of the folder
            if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
                return Error{file + ": scene file \"" + name + "\" must be a plain file name"};
            b.files.push_back(std::move(name));
        } else
            return Error{file + ": scenes[" + std::to_string(b.files.size()) +
                         "]: expected a file name or null"};
    }
    return b;
}

namespace {
std::string& dataDir() {
    static std::string dir = TALVON_ASSETS_DIR;
    return dir;
}
}  // namespace

// Affects only later calls of bundled(); a list already loaded keeps the folder it was given.
void BuildList::setDataDir(std::string dir) { dataDir() = std::move(dir); }

// If the list cannot be loaded the result has no scenes, so the reason is dropped here and each
// loadScene by number fails with its own message.
BuildList BuildList::bundled() {
    Result<BuildList> r = load(dataDir() + "/scenes/buildlist.json");
    if (r) return r.value();
    BuildList b;
    b.dir = dataDir() + "/scenes";
    return b;
}

Game::Game(const Registry& registry, BuildList builds, Services services,
           std::unique_ptr<SettingsStorage> storage, GameOptions options)
    : registry_(&registry),
      state_(registry.makeState()),
      builds_(std::move(builds)),
      services_(std::move(services)),
      storage_(std::move(storage)),
      options_(options) {
    if (storage_) {
        const auto warn = [this](std::string_view w) { log(w); };
        settings.replaceAll(storage_->load(warn), warn);
    }
    // An empty scene stands in until the first load, because the frame and GUI code dereferences
    // scene_ without a test.
    scene_ = std::make_unique<Scene>(*this, -1, "");
    gui.setPrompts(&registry.prompts());
}

// Saving comes first, as a failed save is still logged. The scene goes before the scheduler is
// cleared, since destroying its entities ends their routines.
Game::~Game() {
    flushSettings();
    scene_.reset();
    scheduler.clear();
}

void Game::record(GameEvent e) {
    if (options_.recordEvents) events_.push_back(std::move(e));
}

// Hands over the events gathered since the last call and leaves the list empty.
std::vector<GameEvent> Game::takeEvents() {
    std::vector<GameEvent> out;
    out.swap(events_);
    return out;
}

void Game::log(std::string_view text) {
    record({GameEvent::Type::Log, clock.frame(), std::string(text)});
    if (services_.log) services_.log(text);
}

// Without a sink of its own the line goes through log(), which records it, so either way it is
// recorded once.
void Game::rulesLog(std::string_view text) {
    if (!services_.rulesLog) return log(text);
    record({GameEvent::Type::Log, clock.frame(), std::string(text)});
    services_.rulesLog(text);
}

bool isStoreLink(std::string_view url) {
    constexpr std::string_view prefix = "market://details?id=";
    if (url.size() <= prefix.size() || url.substr(0, prefix.size()) != prefix) return false;
    for (char c : url.substr(prefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_'))
            return false;
    return true;
}

void Game::openUrl(std::string_view url) {
    // The platform hands the link to the system's opener; only the one kind of link the game
    // has is let through, so nothing else can ever reach it.
    if (!isStoreLink(url)) {
        log("refused to open \"" + std::string(url) +
            "\": only market://details?id= followed by letters, digits, dots and underscores is "
            "opened");
        return;
    }
    record({GameEvent::Type::Url, clock.frame(), std::string(url)});
    // where no store app takes the link, the game tells about the sequel itself rather than
    // launching an outside program
    if (!services_.storeApp && shell.open("sequel")) return;
    if (services_.openUrl) services_.openUrl(url);
}

void Game::quit() {
    record({GameEvent::Type::Quit, clock.frame(), {}});
    flushSettings();
    if (services_.quit) services_.quit();
}

// A handler may remove the entity or change its behaviours, so the handle is resolved and the size
// tested before each call. The scene is taken beforehand because `to` may be gone by then.
void Game::sendMessage(Entity& to, std::string_view name) {
    record({GameEvent::Type::Message, clock.frame(), std::string(name), 0, to.id()});
    const EntityRef ref = to.ref();
    Scene& s = to.scene();
    for (std::size_t i = 0; i < to.behaviours.size(); ++i) {
        Entity* e = s.get(ref);
        if (!e || i >= e->behaviours.size()) break;
        e->behaviours[i]->onMessage(name);
    }
}

void Game::flushSettings() {
    if (!storage_ || !settings.dirty()) return;
    Result<void> r = storage_->save(settings.values());
    if (!r) log("settings not saved: " + r.error());
    else settings.markClean();
    // Set after a failed save too: the settings stay dirty, but maybeFlush waits a whole interval
    // before trying again instead of trying every frame.
    lastFlush_ = clock.realTime();
}

void Game::maybeFlush() {
    if (settings.dirty() && clock.realTime() - lastFlush_ >= options_.flushInterval)
        flushSettings();
}

Result<void> Game::loadScene(int buildNumber) {
    const std::string path = builds_.path(buildNumber);
    if (path.empty()) {
        const std::string msg =
            "scene " + std::to_string(buildNumber) + " is not in the build list";
        failScene(msg);
        return Error{msg};
    }
    // The new scene is built in full while the old one is still in place; the old one is dropped
    // in switchTo or failScene.
    Result<std::unique_ptr<Scene>> r = loadSceneFromFile(*this, path, buildNumber);
    if (!r) {
        failScene(r.error());
        return Error{r.error()};
    }
    return switchTo(std::move(r.value()));
}

Result<void> Game::loadSceneFile(const std::string& path) {
    Result<std::unique_ptr<Scene>> r = loadSceneFromFile(*this, path, -1);
    if (!r) {
        failScene(r.error());
        return Error{r.error()};
    }
    return switchTo(std::move(r.value()));
}

Result<void> Game::loadSceneText(std::string_view json, const std::string& label) {
    // inline text is what tests build partial scenes from; scene files get the class checks
    Result<std::unique_ptr<Scene>> r = loadSceneFromText(*this, json, label, -1, ClassChecks::Skip);
    if (!r) {
        failScene(r.error());
        return Error{r.error()};
    }
    return switchTo(std::move(r.value()));
}

// Replaces the current scene with an empty one, so after a failed load the old scene does not go
// on running. The GUI pass shows the message until a later load succeeds.
void Game::failScene(const std::string& message) {
    flushSettings();
    scene_.reset();
    scene_ = std::make_unique<Scene>(*this, -1, "");
    tracker_.clear();
    shell.sceneChanged();
    gui.resetFocus();
    sceneError_ = message;
    record({GameEvent::Type::Error, clock.frame(), message});
    // Calls the sink directly, since log() would record a second event for the same message.
    if (services_.log) services_.log(message);
}

Result<void> Game::switchTo(std::unique_ptr<Scene> next) {
    flushSettings();
    scene_.reset();  // ends the old scene's routines with its entities
    scene_ = std::move(next);
    // With no pairs remembered, volumes that already overlap in the new scene count as newly
    // touching in its first frame.
    tracker_.clear();
    shell.sceneChanged();
    gui.resetFocus();
    sceneError_.clear();
    clock.sceneLoaded();
    record({GameEvent::Type::Scene, clock.frame(), scene_->file(), scene_->buildNumber()});
    // Runs once scene_, the clock and the shell have been switched, so creation steps that reach
    // the game find the new scene.
    scene_->awakeAll();
    // The load ends the frame it happens in, so what its creation steps removed (a fighter that
    // turned into another form) is gone before the scene's first frame.
    scene_->sweep();
    return {};
}

// Turns each active collider into a world-space volume, then tells both entities of every pair
// that began touching. The three volume arrays run in parallel: index i names the same entity in
// each, which is how the tracker's pairs lead back to slots.
void Game::contacts() {
    Scene& s = *scene_;
    volumes_.clear();
    volumeSlots_.clear();
    volumeIds_.clear();
    for (std::uint32_t slot : s.order()) {
        Entity* e = s.at(slot);
        if (!e || e->collider.kind == Collider::Kind::None || !e->collider.enabled ||
            !e->activeInHierarchy())
            continue;
        const Entity::World w = e->world();
        const Vec3 p = w.position;
        const Vec3 sc = w.scale;
        const Quat q = w.rotation;
        Volume v;
        const Vec3 off =
            q.rotate(Vec3{e->collider.offset.x * sc.x, e->collider.offset.y * sc.y, 0});
        v.center = {p.x + off.x, p.y + off.y};
        if (e->collider.kind == Collider::Kind::Circle) {
            v.kind = Volume::Kind::Circle;
            // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5
            // with scale (2, -3) gives 1.5.
            v.radius = e->collider.radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
        } else {
            v.kind = Volume::Kind::Box;
            v.half = {e->collider.size.x * 0.5f * std::fabs(sc.x),
                      e->collider.size.y * 0.5f * std::fabs(sc.y)};
            // The box's angle is that of its turned x axis projected onto the x-y plane. If that
            // axis points straight along z the length is 0, and the volume keeps its default of no
            // rotation.
            const Vec3 xAxis = q.rotate({1, 0, 0});
            const float len = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);
            if (len > 0) {
                v.cosA = xAxis.x / len;
                v.sinA = xAxis.y / len;
            }
        }
        volumes_.push_back(v);
        volumeSlots_.push_back(slot);
        volumeIds_.push_back(e->id());
    }
    // pairs that were not touching last frame, in creation order of the pair
    fresh_.clear();
    // Pairs are turned into handles before any delivery, because a contact handler may change the
    // scene.
    for (const auto& [i, j] : tracker_.update(volumes_, volumeIds_))
        fresh_.emplace_back(s.at(volumeSlots_[i])->ref(), s.at(volumeSlots_[j])->ref());
    // Stops as soon as either handle no longer resolves, so if a's handlers remove one of the two,
    // b is not told.
    auto deliver = [&](EntityRef self, EntityRef other) {
        for (std::size_t i = 0;; ++i) {
            Entity* e = s.get(self);
            Entity* o = s.get(other);
            if (!e || !o || i >= e->behaviours.size()) return;
            e->behaviours[i]->onContact(*o);
        }
    };
    for (const auto& [a, b] : fresh_) {
        deliver(a, b);
        deliver(b, a);
    }
}

// A behaviour starts in the first frame that finds it enabled on an active entity, and its update
// follows in that same frame. Behaviours added to an entity during its turn wait for the next
// frame, as the count is taken beforehand.
void Game::perFrame() {
    Scene& s = *scene_;
    const std::size_t n = s.order().size();  // what is spawned now runs from the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Entity* e = s.at(s.order()[i]);
        if (!e || !e->activeInHierarchy()) continue;
        const EntityRef ref = e->ref();
        const std::size_t nb = e->behaviours.size();
        for (std::size_t k = 0; k < nb; ++k) {
            e = s.get(ref);
            if (!e) break;
            Behaviour& b = *e->behaviours[k];
            if (!b.enabled) continue;
            if (!b.started_) {
                b.started_ = true;
                b.start();
                if (!s.get(ref)) break;
                if (!b.enabled) continue;  // switched itself off in its start step
            }
            if (b.updates_) b.update();
        }
    }
}

void Game::endOfFrame() {
    scene_->sweep();
    if (pendingScene_) {
        const int n = *pendingScene_;
        // Cleared before loading, so a scene asked for by the new scene's creation steps is kept
        // for the next end of frame and not wiped here.
        pendingScene_.reset();
        loadScene(n);
    }
}

// The order matters: the clock moves first, so everything after it sees the new time. Contacts
// reach behaviours before their updates, and routines that are due run after both.
void Game::phases(float realDt) {
    clock.advance(realDt);
    shell.beginFrame(input);
    // the menu keys of every frame reach the next GUI pass, however many frames run before it
    guiKeys_.up |= input.keyDown("up");
    guiKeys_.down |= input.keyDown("down");
    guiKeys_.left |= input.keyDown("left");
    guiKeys_.right |= input.keyDown("right");
    guiKeys_.press |= input.keyDown("return") || input.keyDown("space");
    scheduler.beginFrame(clock.time());
    if (services_.ads) services_.ads->poll();
    contacts();
    perFrame();
    scheduler.runDue(clock.time());
}

void Game::finishFrame() {
    endOfFrame();
    maybeFlush();
}

void Game::logic(float realDt) {
    phases(realDt);
    finishFrame();
}

void Game::guiPass(int width, int height, GuiPointer pointer, std::string pressText) {
    gui.beginPass(width, height, pointer, std::move(pressText), guiKeys_, input.device);
    // Cleared once handed over, so a key press reaches one pass only.
    guiKeys_ = {};
    shell.beforeSceneGui(gui);
    Scene& s = *scene_;
    if (!sceneError_.empty()) {
        gui.depth = -10000;
        gui.label(Rect{20, 20, float(width) - 40, float(height) - 40},
                  "Scene error: " + sceneError_);
    }
    const std::size_t n = s.order().size();
    for (std::size_t i = 0; i < n; ++i) {
        Entity* e = s.at(s.order()[i]);
        if (!e || !e->activeInHierarchy()) continue;
        const EntityRef ref = e->ref();
        // The count is read again each time, so a behaviour added by a GUI step is visited in this
        // pass, unlike in perFrame.
        for (std::size_t k = 0; k < e->behaviours.size(); ++k) {
            e = s.get(ref);
            if (!e) break;
            Behaviour& b = *e->behaviours[k];
            if (!b.enabled) continue;
            // each behaviour starts from the default skin, colour and depth
            gui.skin = nullptr;
            gui.color = {1, 1, 1, 1};
            gui.depth = 0;
            // A scene loaded at the end of a logic frame can be drawn before its first update,
            // when its behaviours have not started; those get the separate call, if they have one.
            if (b.started_ ? b.drawsGui_ : b.drawsBeforeStart_) {
                if (b.started_) b.onGui(gui);
                else b.onGuiBeforeStart(gui);
            }
        }
    }
    shell.afterSceneGui(gui);
    gui.endPass();
    // A scene asked for by a GUI step is loaded here, without waiting for the next logic frame.
    endOfFrame();
}

// One logic step and one GUI pass at a fixed size. The scene is therefore swept twice, once after
// each.
void Game::frame(float realDt) {
    logic(realDt);
    guiPass(960, 540);
}

}  // namespace tv
