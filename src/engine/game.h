// Game: everything of one program run — the game's shared state, settings, clock, input, GUI,
// audio, the routine scheduler and the current scene — and the fixed order of a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/contacts.h"
#include "engine/events.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/state.h"

namespace tv {

class Registry;

// True for the one link the game opens: "market://details?id=" and a package id of letters,
// digits, dots and underscores.
bool isStoreLink(std::string_view url);

// Scene files by build number.
struct BuildList {
    std::string dir;                 // folder of the scene files
    std::vector<std::string> files;  // index = build number; "" = no scene
    std::string path(int n) const;   // "" when the number has no scene
    static Result<BuildList> load(const std::string& file);
    static BuildList bundled();  // scenes/buildlist.json of the game's data folder
    // The data folder bundled() reads: the program sets it once at start-up; by default the
    // source tree's assets (tests, the browser's in-memory files).
    static void setDataDir(std::string dir);
};

struct GameOptions {
    bool recordEvents = false;   // keep GameEvents (simulator, tests)
    double flushInterval = 1.0;  // seconds of real time between settings flushes while changed
};

class Game {
public:
    Game(const Registry& registry, BuildList builds, Services services = {},
         std::unique_ptr<SettingsStorage> storage = nullptr, GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads a scene at once (before the first frame, or from tools).
    Result<void> loadScene(int buildNumber);
    Result<void> loadSceneFile(const std::string& path);
    Result<void> loadSceneText(std::string_view json, const std::string& label);
    // Asks for a scene load at the end of the current frame; the last request wins.
    void requestScene(int buildNumber) { pendingScene_ = buildNumber; }

    // Runs one frame: time, ad results, contacts, per-frame work, due routines, removals, a
    // pending scene load, then one GUI pass.
    void frame(float realDt);
    // The parts of a frame, for platforms that run several GUI passes per frame.
    void logic(float realDt);
    // logic() in two halves: the phases up to the routine steps, then the removals, a pending
    // scene load and the settings flush. Tests look at the world between the two.
    void phases(float realDt);
    void finishFrame();
    void guiPass(int width, int height, GuiPointer pointer = {}, std::string pressText = {});

    // Writes changed settings to storage now.
    void flushSettings();

    // The game's shared values, made by the registry's state factory.
    GameState& state() { return *state_; }
    const GameState& state() const { return *state_; }

    Settings settings;
    Clock clock;
    Input input;
    Gui gui;
    AudioLog audio;
    Scheduler scheduler;
    Shell shell{*this};  // the engine's own screens over the scene: pause overlay, cards

    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    const Registry& registry() const { return *registry_; }
    const BuildList& builds() const { return builds_; }
    const Services& services() const { return services_; }
    const GameOptions& options() const { return options_; }
    std::uint32_t nextEntityId() { return ++lastEntityId_; }

    // Sends a message to every behaviour of an entity (now).
    void sendMessage(Entity& to, std::string_view name);
    void log(std::string_view text);
    // A behaviour's debug line: recorded like log(), handed to Services::rulesLog.
    void rulesLog(std::string_view text);
    // Hands a store link to the platform; anything else is logged and refused.
    void openUrl(std::string_view url);
    // Whether the platform lets the player leave the program (a desktop does; a phone or a page
    // does not), and leaving it: the settings are saved first.
    bool canQuit() const { return static_cast<bool>(services_.quit); }
    void quit();
    void record(GameEvent e);
    std::vector<GameEvent> takeEvents();
    const std::vector<GameEvent>& events() const { return events_; }

    // The message of the last scene that failed to load ("" when none); the game then runs an
    // empty scene and the GUI pass shows the message.
    const std::string& sceneError() const { return sceneError_; }
    std::uint64_t frameNumber() const { return clock.frame(); }
    std::size_t pendingRoutines() const { return scheduler.pending(); }

private:
    void contacts();
    void perFrame();
    void endOfFrame();
    Result<void> switchTo(std::unique_ptr<Scene> next);
    void failScene(const std::string& message);
    void maybeFlush();

    const Registry* registry_;
    std::unique_ptr<GameState> state_;
    BuildList builds_;
    Services services_;
    std::unique_ptr<SettingsStorage> storage_;
    GameOptions options_;
    std::unique_ptr<Scene> scene_;
    std::optional<int> pendingScene_;
    std::uint32_t lastEntityId_ = 0;
    std::vector<GameEvent> events_;
    std::string sceneError_;
    double lastFlush_ = 0;

    // contact state, reused between frames
    ContactTracker tracker_;
    std::vector<Volume> volumes_;
    std::vector<std::uint32_t> volumeSlots_, volumeIds_;
    std::vector<std::pair<EntityRef, EntityRef>> fresh_;
    GuiKeys guiKeys_;  // menu keys gone down since the last GUI pass
};

}  // namespace tv
