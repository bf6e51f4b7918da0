// The end mark of the staff roll: counts the frames it spends at or below the middle line, which
// ends the game's last stage.
#pragma once

#include "game/behaviour.h"

namespace tv {

class staffover final : public GameBehaviourOf<staffover> {
public:
    void update() override;
};

}  // namespace tv
