// A drifting scenery piece riding its class's shared speed; it notes the fighter touching it.
#pragma once

#include "game/behaviour.h"

namespace tv {

class piaoR final : public GameBehaviourOf<piaoR> {
public:
    EntityRef target;  // the fighter volume that last touched it
    static FieldList fields() { return {{"target", &piaoR::target}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
