// The timed caption scene: after `num` seconds it fades the screen out, two seconds later it
// moves on to scene 4.
#pragma once

#include "game/behaviour.h"

namespace tv {

class caption final : public GameBehaviourOf<caption> {
public:
    int num = 0;  // seconds the caption stays before the fade
    static FieldList fields() { return {{"num", &caption::num}}; }
    void update() override;
};

}  // namespace tv
