// Scene: the entities of one loaded scene file (placed ones and templates), their creation
// order, spawning by copy and the deferred removal sweep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entity.h"

namespace tv {

class Game;

// Most placed entities a scene may hold at once: spawns past it are refused (with one log line),
// so templates that spawn each other cannot exhaust memory.
constexpr std::size_t kMaxLiveEntities = 20000;

class Scene {
public:
    Scene(Game& game, int buildNumber, std::string file);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Game& game() const { return *game_; }
    int buildNumber() const { return buildNumber_; }
    const std::string& file() const { return file_; }

    Entity* get(EntityRef r) const {
        if (r.index >= slots_.size()) return nullptr;
        Entity* e = slots_[r.index].get();
        return e && e->ref_.gen == r.gen ? e : nullptr;
    }

    // Building (loader): a new empty entity; placed entities join the update order.
    Entity& create(bool isTemplate);
    void attach(Entity& child, Entity& parent);
    // Copies `original` (with its children and behaviours) as a new placed entity at the given
    // world position and rotation, then runs the copies' creation steps. Null (and nothing
    // made) when the copy would take the scene past kMaxLiveEntities.
    Entity* spawn(const Entity& original, Vec3 pos, Quat rot);
    // Runs the creation step of every placed entity (after loading).
    void awakeAll();

    void requestRemove(Entity& e);
    // Ends every entity whose removal was asked, with its children and routines.
    void sweep();
    bool hasRemovals() const { return removals_; }

    // Placed entities in creation order (slot indices; may include removed = null slots
    // until the next sweep).
    const std::vector<std::uint32_t>& order() const { return order_; }
    Entity* at(std::uint32_t slot) const { return slots_[slot].get(); }
    std::size_t liveCount() const { return order_.size(); }

    // Top-level placed entity or template by name.
    Entity* findByName(std::string_view name) const;
    Entity* mainCamera() const;

private:
    void awakeTree(Entity& e);
    void destroy(Entity& e);
    Entity& cloneTree(const Entity& src, Entity* parent,
                      std::vector<std::pair<EntityRef, EntityRef>>& map);

    Game* game_;
    int buildNumber_;
    std::string file_;
    std::vector<std::unique_ptr<Entity>> slots_;
    std::vector<std::uint32_t> gens_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;
    bool removals_ = false;
    bool capLogged_ = false;
};

}  // namespace tv
