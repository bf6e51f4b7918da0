/*
 * Keeps a scene's entities in slots and hands out references made of slot index and generation, so
 * that a reference to a destroyed entity looks up as null. spawn() copies a tree, points its inner
 * references at the copy and then runs awake() on it. Removal takes two steps: requestRemove()
 * marks an entity, and sweep() later destroys the marked ones with their children and routines.
 * order_ lists placed entities by creation; templates have slots but stay out of it.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/game.h"
#include "engine/registry.h"

namespace tv {

Scene::Scene(Game& game, int buildNumber, std::string file)
    : game_(&game), buildNumber_(buildNumber), file_(std::move(file)) {}

Scene::~Scene() {
    // Routines point into their entities; end them first.
    for (auto& e : slots_)
        if (e) game_->scheduler.endAll(e->routines_);
}

// Reuses the last freed slot or grows slots_ and gens_ together, as both share one index.
// destroy() raises the generation: a slot first used with 0 comes back with 1, so old references
// to it fail in get(). Growth of slots_ moves the pointers, not the entities.
Entity& Scene::create(bool isTemplate) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        gens_.push_back(0);
    }
    auto e = std::make_unique<Entity>();
    e->scene_ = this;
    e->ref_ = EntityRef{slot, gens_[slot]};
    e->id_ = game_->nextEntityId();
    e->template_ = isTemplate;
    e->audio.bind(&game_->audio, e->id_);
    if (!isTemplate) {
        e->placed_ = true;
        order_.push_back(slot);
    }
    slots_[slot] = std::move(e);
    return *slots_[slot];
}

void Scene::attach(Entity& child, Entity& parent) {
    child.parent_ = parent.ref_;
    parent.children_.push_back(child.ref_);
}

// Copies src, then its children, and adds an (original, copy) pair to map for each, which spawn()
// needs to redirect references. The removal mark is not copied.
Entity& Scene::cloneTree(const Entity& src, Entity* parent,
                         std::vector<std::pair<EntityRef, EntityRef>>& map) {
    Entity& e = create(false);
    e.name = src.name;
    e.tag = src.tag;
    e.sprite = src.sprite;
    e.active = src.active;
    e.isCamera = src.isCamera;
    e.layer = src.layer;
    e.localPosition = src.localPosition;
    e.localRotation = src.localRotation;
    e.localScale = src.localScale;
    e.material = src.material;
    e.collider = src.collider;
    e.hasAudio = src.hasAudio;
    e.audio = src.audio;
    // The assignment above comes after the bind in create(), so bind again under the copy's own
    // id.
    e.audio.bind(&game_->audio, e.id_);
    e.hasText = src.hasText;
    e.text = src.text;
    map.emplace_back(src.ref_, e.ref_);
    e.behaviours.reserve(src.behaviours.size());
    for (const auto& b : src.behaviours) {
        std::unique_ptr<Behaviour> c = b->clone();
        c->entity_ = &e;
        c->game_ = game_;
        c->started_ = false;
        e.behaviours.push_back(std::move(c));
    }
    if (parent) attach(e, *parent);
    // children may be added to src while we copy (never during a spawn), so index by position
    for (std::size_t i = 0; i < src.children_.size(); ++i) {
        const Entity* child = get(src.children_[i]);
        if (child) cloneTree(*child, &e, map);
    }
    return e;
}

namespace {
std::size_t treeSize(const Scene& s, const Entity& e) {
    std::size_t n = 1;
    for (EntityRef c : e.children())
        if (const Entity* child = s.get(c)) n += treeSize(s, *child);
    return n;
}
}  // namespace

Entity* Scene::spawn(const Entity& original, Vec3 pos, Quat rot) {
    // treeSize() skips dead children just as cloneTree() does, so the count matches what would be
    // made: with 19998 entities a tree of two fits, a tree of three is refused whole.
    if (order_.size() + treeSize(*this, original) > kMaxLiveEntities) {
        if (!capLogged_)
            game_->log("spawn: the scene holds " + std::to_string(order_.size()) +
                       " live entities; copies of \"" + original.name + "\" and any others past " +
                       std::to_string(kMaxLiveEntities) + " are refused");
        capLogged_ = true;
        return nullptr;
    }
    std::vector<std::pair<EntityRef, EntityRef>> map;
    Entity& root = cloneTree(original, nullptr, map);
    root.localPosition = pos;
    root.localRotation = rot;
    // References from inside the copied tree to the tree itself follow the copy.
    if (map.size() > 1 || !original.behaviours.empty()) {
        for (const auto& [from, to] : map) {
            Entity* e = get(to);
            for (auto& b : e->behaviours)
                for (const FieldInfo& f : b->behaviourClass().fields) {
                    if (f.type != FieldType::Ref && f.type != FieldType::Template) continue;
                    auto* r = static_cast<EntityRef*>(f.access(*b));
                    // A field that points outside the copied tree finds no pair and stays as it
                    // is. If slots 4 and 5 were copied to 9 and 10, a field holding 5 becomes 10.
                    for (const auto& [a, c] : map)
                        if (*r == a) {
                            *r = c;
                            break;
                        }
                }
        }
    }
    if (game_->options().recordEvents)
        game_->record({GameEvent::Type::Spawn, game_->frameNumber(), root.name, 0, root.id_});
    // Kept by value, as root may no longer exist once the behaviours' awake() has run; the caller
    // then gets null.
    const EntityRef ref = root.ref_;
    awakeTree(root);
    return get(ref);
}

void Scene::awakeTree(Entity& e) {
    const EntityRef ref = e.ref_;
    if (e.hasAudio && e.audio.playOnAwake) e.audio.play();
    for (std::size_t i = 0; i < e.behaviours.size(); ++i) {
        e.behaviours[i]->awake();
        if (!get(ref)) return;
    }
    for (std::size_t i = 0; i < e.children_.size(); ++i)
        if (Entity* c = get(e.children_[i])) awakeTree(*c);
}

void Scene::awakeAll() {
    // only the roots; awakeTree walks the children
    const std::size_t n = order_.size();
    // Collected before the first awake() runs: spawn() already wakes what it makes, so entities
    // spawned meanwhile must not be on this list.
    std::vector<EntityRef> roots;
    roots.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Entity* e = slots_[order_[i]].get();
        if (e && !e->parent_) roots.push_back(e->ref_);
    }
    for (EntityRef r : roots)
        if (Entity* e = get(r)) awakeTree(*e);
}

void Scene::requestRemove(Entity& e) {
    if (e.template_) return;  // templates stay for the life of the scene
    if (!e.removing_) {
        e.removing_ = true;
        removals_ = true;
        if (game_->options().recordEvents)
            game_->record({GameEvent::Type::Remove, game_->frameNumber(), e.name, 0, e.id_});
    }
}

// Children go first, then the routines while e still exists, since the scheduler updates the list
// head inside it. The slot number is copied because reset() deletes e. order_ still names the slot
// afterwards, so sweep() must purge it before create() reuses it.
void Scene::destroy(Entity& e) {
    for (EntityRef c : e.children_)
        if (Entity* child = get(c)) destroy(*child);
    game_->scheduler.endAll(e.routines_);
    const std::uint32_t slot = e.ref_.index;
    ++gens_[slot];
    free_.push_back(slot);
    slots_[slot].reset();
}

void Scene::sweep() {
    if (!removals_) return;
    removals_ = false;
    // Mark the children of removed entities, then detach removed roots from their parents.
    for (std::uint32_t slot : order_) {
        Entity* e = slots_[slot].get();
        if (!e || !e->removing_) continue;
        // An entity whose parent is also marked stays attached and goes through the parent's
        // destroy(); one with a surviving parent is unlinked here, which makes it a root for the
        // next loop.
        if (Entity* p = e->parent(); p && !p->removing_) {
            auto& ch = p->children_;
            ch.erase(std::remove(ch.begin(), ch.end(), e->ref_), ch.end());
            e->parent_ = {};
        }
    }
    for (std::uint32_t slot : order_) {
        Entity* e = slots_[slot].get();
        if (e && e->removing_ && !e->parent_) destroy(*e);
    }
    // entities whose parent was removed went with it
    order_.erase(
        std::remove_if(order_.begin(), order_.end(), [&](std::uint32_t s) { return !slots_[s]; }),
        order_.end());
}

// Searches by slot, not by creation order, and also finds entities marked for removal; with equal
// names the lowest slot wins.
Entity* Scene::findByName(std::string_view name) const {
    for (const auto& e : slots_)
        if (e && !e->parent_ && e->name == name) return e.get();
    return nullptr;
}

Entity* Scene::mainCamera() const {
    for (std::uint32_t slot : order_) {
        Entity* e = slots_[slot].get();
        if (e && e->isCamera && !e->removing_) return e;
    }
    return nullptr;
}

}  // namespace tv
