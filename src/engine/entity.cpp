#include "engine/entity.h"

#include "engine/behaviour.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace tv {

Entity* Entity::parent() const { return parent_ ? scene_->get(parent_) : nullptr; }

bool Entity::activeInHierarchy() const {
    for (const Entity* e = this; e; e = e->parent())
        if (!e->active) return false;
    return true;
}

Vec3 Entity::position() const {
    const Entity* p = parent();
    if (!p) return localPosition;
    return p->position() + p->rotation().rotate(localPosition * p->lossyScale());
}

Quat Entity::rotation() const {
    const Entity* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

Vec3 Entity::lossyScale() const {
    const Entity* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

void Entity::setPosition(Vec3 world) {
    const Entity* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    const Vec3 s = p->lossyScale();
    const Vec3 local = p->rotation().conjugate().rotate(world - p->position());
    localPosition = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                     s.z != 0 ? local.z / s.z : 0};
}

void Entity::setRotation(Quat world) {
    const Entity* p = parent();
    localRotation = p ? p->rotation().conjugate() * world : world;
}

void Entity::translate(Vec3 ownAxes) {
    if (!parent_) {
        localPosition = localPosition + localRotation.rotate(ownAxes);
        return;
    }
    setPosition(position() + rotation().rotate(ownAxes));
}

void Entity::translateWorld(Vec3 world) {
    if (!parent_) {
        localPosition = localPosition + world;
        return;
    }
    setPosition(position() + world);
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
