/*
 * Forwards what a behaviour asks for to its entity, that entity's scene or the game. The entity
 * and game pointers start null and are used unchecked, so these helpers work only once both are
 * set, not from a constructor.
 */
#include "engine/behaviour.h"

#include "engine/game.h"
#include "engine/registry.h"

namespace tv {

std::string_view Behaviour::className() const {
    // An unset class gives an empty name instead of a null dereference.
    return class_ ? std::string_view(class_->name) : "";
}

Settings& Behaviour::settings() const { return game_->settings; }
const Input& Behaviour::input() const { return game_->input; }
float Behaviour::clock() const { return static_cast<float>(game_->clock.time()); }
float Behaviour::sceneTime() const { return static_cast<float>(game_->clock.sceneTime()); }
float Behaviour::dt() const { return game_->clock.dt(); }

Entity* Behaviour::resolve(EntityRef r) const { return entity_->scene().get(r); }

Entity* Behaviour::spawn(Template t) const {
    return spawn(t, entity_->position(), entity_->rotation());
}

// Returns null, after logging the class and entity names, when the template does not resolve, so
// callers must check the result.
Entity* Behaviour::spawn(Template t, Vec3 pos, Quat rot) const {
    Entity* original = entity_->scene().get(t);
    if (!original) {
        game_->log("spawn: " + std::string(className()) + " on \"" + entity_->name +
                   "\" has no template to copy");
        return nullptr;
    }
    return entity_->scene().spawn(*original, pos, rot);
}

void Behaviour::remove() const { entity_->scene().requestRemove(*entity_); }
// Asks e's own scene, which need not be this behaviour's.
void Behaviour::remove(Entity& e) const { e.scene().requestRemove(e); }

void Behaviour::startRoutine(Routine r) const {
    // Started with the entity's routines_, not with anything held by this behaviour.
    game_->scheduler.start(std::move(r), entity_->routines_);
}

void Behaviour::loadScene(int buildNumber) const { game_->requestScene(buildNumber); }
Entity* Behaviour::mainCamera() const { return entity_->scene().mainCamera(); }
void Behaviour::sendMessage(Entity& to, std::string_view name) const {
    game_->sendMessage(to, name);
}
void Behaviour::log(std::string_view text) const { game_->rulesLog(text); }

}  // namespace tv
