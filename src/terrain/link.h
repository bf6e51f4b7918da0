// Looks up the behaviour a terrain piece or zone points at through one of its entity fields.
#pragma once

#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/scene.h"
#include "game/behaviour.h"

namespace tv {

// A link without the wanted behaviour is an error of the scene data: the write it was for is
// skipped and the error is logged once per holder, naming the scene file, entity and field.
template <class T>
T* linkedBehaviour(const Behaviour& self, Entity* target, std::string_view field,
                   std::string_view wanted, bool& warned) {
    T* found = target ? target->get<T>() : nullptr;
    if (!found && !warned) {
        warned = true;
        std::string msg = self.entity().scene().file() + ": " + self.entity().name + ": " +
                          std::string(self.className()) + "." + std::string(field) +
                          (target ? " has no " + std::string(wanted) : std::string(" is not set"));
        self.game().log(msg);
    }
    return found;
}

}  // namespace tv
