// GameBehaviour: the base of this game's behaviours, which adds the shared blackboard (bb()) to
// what the engine gives every behaviour.
#pragma once

#include "engine/behaviour.h"
#include "game/blackboard.h"

namespace tv {

class GameBehaviour : public Behaviour {
protected:
    Blackboard& bb() const { return blackboard(game()); }
};

// Base for this game's concrete behaviours (the copy used when a template is spawned).
template <class T>
using GameBehaviourOf = BehaviourOf<T, GameBehaviour>;

}  // namespace tv
