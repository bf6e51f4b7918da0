/*
 * Composes an entity's world transform from local ones up its chain of parents, and turns world
 * values back into local ones through the parent's transform. Parents are held as handles and
 * looked up in the scene on each call, so an entity whose parent no longer resolves is treated as
 * a root.
 */
#include "engine/entity.h"

#include "engine/behaviour.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace tv {

Entity* Entity::parent() const { return parent_ ? scene_->get(parent_) : nullptr; }

bool Entity::parentActive() const {
    for (const Entity* e = parent(); e; e = e->parent())
        if (!e->active) return false;
    return true;
}

Entity::World Entity::childWorld() const {
    const Entity* p = parent();
    if (!p) return {localPosition, localRotation, localScale};
    // The parent's scale acts before its rotation: local x 3 under a parent scaled by 2 lies 6
    // along the parent's turned x axis.
    const World w = p->world();
    return {w.position + w.rotation.rotate(localPosition * w.scale), w.rotation * localRotation,
            w.scale * localScale};
}

void Entity::setPosition(Vec3 world) {
    const Entity* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    const World w = p->world();
    const Vec3 s = w.scale;
    const Vec3 local = w.rotation.conjugate().rotate(world - w.position);
    // An axis scaled to 0 puts every local value at the same place, so 0 is stored instead of
    // dividing by zero.
    localPosition = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                     s.z != 0 ? local.z / s.z : 0};
}

void Entity::setRotation(Quat world) {
    const Entity* p = parent();
    localRotation = p ? p->rotation().conjugate() * world : world;
}

void Entity::translateChild(Vec3 ownAxes) {
    const World w = world();
    setPosition(w.position + w.rotation.rotate(ownAxes));
}

void Entity::rotateZ(float degrees) { localRotation = localRotation * Quat::aboutZ(degrees); }

void Entity::lookAt(Vec3 target, Vec3 up) {
    setRotation(Quat::lookRotation(target - position(), up));
}

Behaviour* Entity::find(std::string_view className) const {
    for (const auto& b : behaviours)
        if (b->className() == className) return b.get();
    return nullptr;
}

}  // namespace tv
