// A slow-down zone: while at or below its height it holds the scroll, the emplacements and its
// cloud at 3, overriding any other writer each frame.
#pragma once

#include "game/behaviour.h"

namespace tv {

class tiaozhengsudu final : public GameBehaviourOf<tiaozhengsudu> {
public:
    int monsterSpeed = 0;
    EntityRef target;  // the cloud it slows
    static FieldList fields() {
        return {{"monsterSpeed", &tiaozhengsudu::monsterSpeed}, {"target", &tiaozhengsudu::target}};
    }
    void update() override;

private:
    bool warned_ = false;
};

}  // namespace tv
