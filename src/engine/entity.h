// Entity: a named, tagged thing in a scene with a transform, optional parts (trigger volume,
// material, audio source, text) and the behaviours that give it life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/fields.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace tv {

class Behaviour;
class Scene;

struct Collider {
    enum class Kind : std::uint8_t { None, Circle, Box };
    Kind kind = Kind::None;
    float radius = 0;  // circle
    Vec2 size;         // box: full width and height
    Vec2 offset;       // centre, in the entity's own axes
    bool enabled = true;
};

struct Material {
    Color color;
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
};

class Entity {
public:
    std::string name;
    std::string tag;
    std::string sprite;  // what the renderer draws ("" = nothing)
    bool active = true;
    bool isCamera = false;
    int layer = 0;  // draw order among equal z (higher in front)

    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Material material;
    Collider collider;
    bool hasAudio = false;
    AudioSource audio;
    bool hasText = false;
    std::string text;

    std::vector<std::unique_ptr<Behaviour>> behaviours;

    // identity
    EntityRef ref() const { return ref_; }
    std::uint32_t id() const { return id_; }  // creation number, unique in a program run
    bool isTemplate() const { return template_; }
    bool removing() const { return removing_; }
    bool activeInHierarchy() const { return active && (parent_.empty() || parentActive()); }
    Scene& scene() const { return *scene_; }

    // hierarchy
    Entity* parent() const;
    const std::vector<EntityRef>& children() const { return children_; }

    // world transform; an entity without a parent (most of them) answers from its own fields
    struct World {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    // All three in one walk up the parents.
    World world() const {
        return parent_.empty() ? World{localPosition, localRotation, localScale} : childWorld();
    }
    Vec3 position() const { return parent_.empty() ? localPosition : world().position; }
    Quat rotation() const { return parent_.empty() ? localRotation : world().rotation; }
    Vec3 lossyScale() const { return parent_.empty() ? localScale : world().scale; }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    float x() const { return position().x; }
    float y() const { return position().y; }
    // Move along the entity's own axes (rotated with it).
    void translate(Vec3 ownAxes) {
        if (parent_.empty()) localPosition = localPosition + localRotation.rotate(ownAxes);
        else translateChild(ownAxes);
    }
    // Move along the world axes.
    void translateWorld(Vec3 world) {
        if (parent_.empty()) localPosition = localPosition + world;
        else setPosition(position() + world);
    }
    // Turn about the entity's own z axis, degrees.
    void rotateZ(float degrees);
    // Turn so the forward (+z) axis points at `target`.
    void lookAt(Vec3 target, Vec3 up = {0, 1, 0});

    // behaviours
    template <class T>
    T* get() const {
        for (const auto& b : behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    // Looks a behaviour up by its registered class name.
    Behaviour* find(std::string_view className) const;

private:
    bool parentActive() const;
    World childWorld() const;
    void translateChild(Vec3 ownAxes);

    friend class Scene;
    friend class Behaviour;
    friend class Game;
    Scene* scene_ = nullptr;
    EntityRef ref_;
    EntityRef parent_;
    std::vector<EntityRef> children_;
    std::uint32_t id_ = 0;
    std::uint32_t routines_ = Scheduler::kNone;  // head of this entity's routine list
    bool template_ = false;
    bool removing_ = false;
    bool placed_ = false;  // in the scene's update order
};

}  // namespace tv
