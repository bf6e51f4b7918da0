// Sprite-sheet animation by the clock: every animator with the same settings shows the same cell.
#pragma once

#include "game/behaviour.h"

namespace tv {

// Steps the main texture through a grid of cells, left to right, top row first.
class acm final : public GameBehaviourOf<acm> {
public:
    int uvAnimationTileX = 24;  // cells across
    int uvAnimationTileY = 1;   // cells down
    float framesPerSecond = 10;
    static FieldList fields() {
        return {{"uvAnimationTileX", &acm::uvAnimationTileX},
                {"uvAnimationTileY", &acm::uvAnimationTileY},
                {"framesPerSecond", &acm::framesPerSecond}};
    }
    void update() override;
};

}  // namespace tv
