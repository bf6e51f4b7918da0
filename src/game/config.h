// The game state of a run: lives, respawn, game over, the automatic super continue, the best
// score and the game speed. One per stage scene; the shared state itself lives on the blackboard.
#pragma once

#include "game/behaviour.h"

namespace tv {

class config final : public GameBehaviourOf<config> {
public:
    Template player;  // the standard fighter, copied on respawn
    int ctnum = 0;    // the scene a continue in this stage reloads
    static FieldList fields() { return {{"player", &config::player}, {"ctnum", &config::ctnum}}; }

    void awake() override;   // continue scene and the lives of a super continue
    void start() override;   // best score and game speed
    void update() override;  // best score, clock, respawn, fade, game over or super continue

    // Where a fighter comes back after a loss, always the standard form.
    static constexpr Vec3 kRespawnPoint{0, -16, 0};
};

}  // namespace tv
