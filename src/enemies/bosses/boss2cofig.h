// A boss companion that holds the ground scroll and the background still once it is low enough.
#pragma once

#include "game/behaviour.h"

namespace tv {

class boss2cofig final : public GameBehaviourOf<boss2cofig> {
public:
    EntityRef target;  // the entity carrying the scrolling background
    static FieldList fields() { return {{"target", &boss2cofig::target}}; }
    void update() override;

private:
    bool warned_ = false;
};

}  // namespace tv
