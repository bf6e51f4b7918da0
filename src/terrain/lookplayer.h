// A scenery piece that keeps its forward axis turned toward its target (the fighter).
#pragma once

#include "game/behaviour.h"

namespace tv {

class lookplayer final : public GameBehaviourOf<lookplayer> {
public:
    EntityRef target;
    static FieldList fields() { return {{"target", &lookplayer::target}}; }
    void update() override;
};

}  // namespace tv
