// Small behaviours that record what the engine does to them, for the engine's own tests.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game.h"
#include "engine/gui.h"
#include "engine/registry.h"

namespace tv::test {

// The probes' shared values, as a game keeps its own: "probe.score" and "probe.speed".
struct ProbeState final : GameState {
    int score = 0;
    float speed = 1;
    std::span<const StateField> fields() const override;
    void* valueAt(std::size_t index) override;
};
inline ProbeState& probeState(Game& g) { return static_cast<ProbeState&>(g.state()); }

// What the probes saw, in order; each test clears it.
std::vector<std::string>& probeLog();

class Probe final : public BehaviourOf<Probe> {
public:
    std::string label;
    EntityRef watch;    // logs whether it still resolves in each update
    int removeAt = -1;  // frame in which to ask for this entity's removal (0: in its creation)
    float speedY = 0;   // moves along its own y axis each frame
    static FieldList fields() {
        return {{"label", &Probe::label},
                {"watch", &Probe::watch},
                {"removeAt", &Probe::removeAt},
                {"speedY", &Probe::speedY}};
    }
    void awake() override {
        say("awake");
        if (removeAt == 0) remove();
    }
    void start() override { say("start"); }
    void update() override {
        say("update" + std::to_string(game().frameNumber()));
        if (watch) say(resolve(watch) ? "sees" : "lost");
        if (speedY != 0) translate(0, speedY * dt());
        if (removeAt == static_cast<int>(game().frameNumber())) remove();
    }
    void onContact(Entity& other) override { say("contact:" + other.name); }
    void onGui(Gui&) override { say("gui"); }
    void onMessage(std::string_view m) override { say("msg:" + std::string(m)); }
    void say(const std::string& what) { probeLog().push_back(label + ":" + what); }
};

// Spawns a copy of a template in a given frame, logging around the call.
class Spawner final : public BehaviourOf<Spawner> {
public:
    Template tmpl;
    int at = 1;
    static FieldList fields() { return {{"tmpl", &Spawner::tmpl}, {"at", &Spawner::at}}; }
    void update() override {
        if (static_cast<int>(game().frameNumber()) != at) return;
        probeLog().push_back("spawner:before");
        spawn(tmpl, {1, 2, 0}, Quat::aboutZ(90));
        probeLog().push_back("spawner:after");
    }
};

// Starts a routine from its first update that waits `seconds` and logs the frame it resumes in.
class Waiter final : public BehaviourOf<Waiter> {
public:
    float seconds = 3;
    int repeat = 1;
    static FieldList fields() {
        return {{"seconds", &Waiter::seconds}, {"repeat", &Waiter::repeat}};
    }
    void update() override {
        if (done_) return;
        done_ = true;
        startRoutine(run());
        probeLog().push_back("waiter:started");
    }
    Routine run() {
        probeLog().push_back("waiter:first@" + std::to_string(game().frameNumber()));
        for (int i = 0; i < repeat; ++i) {
            co_await wait(seconds);
            probeLog().push_back("waiter:resumed@" + std::to_string(game().frameNumber()));
        }
    }

private:
    bool done_ = false;
};

// Starts one routine per frame, as the fighter's super-mode rule does.
class EveryFrame final : public BehaviourOf<EveryFrame> {
public:
    float seconds = 3;
    static FieldList fields() { return {{"seconds", &EveryFrame::seconds}}; }
    void update() override { startRoutine(run(game().frameNumber())); }
    Routine run(std::uint64_t startedIn) {
        co_await wait(seconds);
        probeLog().push_back(std::to_string(startedIn) + "->" +
                             std::to_string(game().frameNumber()));
    }
};

// Sets the time scale in a given frame.
class TimeScaler final : public BehaviourOf<TimeScaler> {
public:
    float scale = 1;
    int at = 1;
    static FieldList fields() { return {{"scale", &TimeScaler::scale}, {"at", &TimeScaler::at}}; }
    void update() override {
        if (static_cast<int>(game().frameNumber()) == at) game().clock.timeScale = scale;
    }
};

// Loads a scene by number in a given frame.
class Loader final : public BehaviourOf<Loader> {
public:
    int at = 1;
    int scene = 0;
    static FieldList fields() { return {{"at", &Loader::at}, {"scene", &Loader::scene}}; }
    void update() override {
        if (static_cast<int>(game().frameNumber()) == at) loadScene(scene);
    }
};

// A base between Behaviour and the class that has the per-frame hooks, as a game layer's own
// base may: the class itself declares none of them.
class Announcer : public Behaviour {
public:
    void update() override { probeLog().push_back("heir:update" + frame()); }
    void onGui(Gui&) override { probeLog().push_back("heir:gui" + frame()); }
    void onGuiBeforeStart(Gui&) override { probeLog().push_back("heir:early" + frame()); }

private:
    std::string frame() const { return std::to_string(game().frameNumber()); }
};
class Heir final : public BehaviourOf<Heir, Announcer> {};

// Every field type, for the loader's tests.
class AllTypes final : public BehaviourOf<AllTypes> {
public:
    int i = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    std::string tex;
    EntityRef ref;
    Template tmpl;
    Vec2 v2;
    Vec3 v3;
    Color c;
    GuiSkin skin;
    static FieldList fields() {
        return {{"i", &AllTypes::i},     {"f", &AllTypes::f},
                {"d", &AllTypes::d},     {"b", &AllTypes::b},
                {"s", &AllTypes::s},     {"tex", &AllTypes::tex, FieldType::Texture},
                {"ref", &AllTypes::ref}, {"tmpl", &AllTypes::tmpl},
                {"v2", &AllTypes::v2},   {"v3", &AllTypes::v3},
                {"c", &AllTypes::c},     {"skin", &AllTypes::skin}};
    }
};

const Registry& probeRegistry();

}  // namespace tv::test
