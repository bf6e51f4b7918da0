// Behaviour: the small class that gives an entity its rules. The engine calls its hooks at
// creation, before its first frame, every frame, on trigger contacts, in GUI passes and on
// messages; it reaches the world through its entity and the game.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/entity.h"
#include "engine/fields.h"
#include "engine/routine.h"

namespace tv {

class Game;
class Gui;
struct Input;
class Settings;
struct BehaviourClass;

class Behaviour {
public:
    virtual ~Behaviour() = default;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onContact(Entity& /*other*/) {}
    virtual void onGui(Gui& /*gui*/) {}
    // In a GUI pass before its first frame (the frame in which its scene loaded or it was
    // spawned): what it shows before it starts. Most behaviours show nothing yet.
    virtual void onGuiBeforeStart(Gui& /*gui*/) {}
    virtual void onMessage(std::string_view /*name*/) {}

    virtual std::unique_ptr<Behaviour> clone() const = 0;

    bool enabled = true;

    Entity& entity() const { return *entity_; }
    Game& game() const { return *game_; }
    const BehaviourClass& behaviourClass() const { return *class_; }
    std::string_view className() const;
    bool started() const { return started_; }

protected:
    // the world, as behaviours use it
    Settings& settings() const;
    const Input& input() const;
    float clock() const;      // seconds since program start, scaled
    float sceneTime() const;  // seconds since the scene loaded, scaled
    float dt() const;         // this frame's scaled frame time
    int clockSeconds() const { return static_cast<int>(clock()); }

    Entity* resolve(EntityRef r) const;
    // Copies a template at the entity's own position and rotation, or at the given ones.
    Entity* spawn(Template t) const;
    Entity* spawn(Template t, Vec3 pos, Quat rot) const;
    void remove() const;  // this entity, at the end of the frame
    void remove(Entity& e) const;
    void startRoutine(Routine r) const;
    void loadScene(int buildNumber) const;
    Entity* mainCamera() const;
    void sendMessage(Entity& to, std::string_view name) const;
    void log(std::string_view text) const;
    // Which of the every-frame hooks the class has of its own (BehaviourOf works it out): the
    // frame and the GUI pass skip calling the empty ones.
    void setHooks(bool updates, bool drawsGui, bool drawsBeforeStart) {
        updates_ = updates;
        drawsGui_ = drawsGui;
        drawsBeforeStart_ = drawsBeforeStart;
    }

    // own-transform shorthands
    float x() const { return entity_->x(); }
    float y() const { return entity_->y(); }
    Vec3 position() const { return entity_->position(); }
    Quat rotation() const { return entity_->rotation(); }
    void translate(float dx, float dy, float dz = 0) const { entity_->translate({dx, dy, dz}); }
    void moveDown(float d) const { entity_->translate({0, -d, 0}); }
    void moveUp(float d) const { entity_->translate({0, d, 0}); }
    Material& material() const { return entity_->material; }

private:
    friend class Scene;
    friend class Game;
    friend class Registry;
    friend class LoaderAccess;
    Entity* entity_ = nullptr;
    Game* game_ = nullptr;
    const BehaviourClass* class_ = nullptr;
    bool started_ = false;
    bool updates_ = true, drawsGui_ = true, drawsBeforeStart_ = true;
};

// Base for concrete behaviours: provides the copy used when a template is spawned. A game layer
// may put a base of its own (derived from Behaviour) between the two.
template <class T, class Base = Behaviour>
class BehaviourOf : public Base {
public:
    BehaviourOf() {
        // a hook T does not declare (nor a base between) is still Behaviour's own empty one
        this->setHooks(!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>,
                       !std::is_same_v<decltype(&T::onGui), void (Behaviour::*)(Gui&)>,
                       !std::is_same_v<decltype(&T::onGuiBeforeStart), void (Behaviour::*)(Gui&)>);
    }
    std::unique_ptr<Behaviour> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

}  // namespace tv
