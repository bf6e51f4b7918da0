// A drifting scenery piece riding its class's shared speed; it notes the fighter touching it.
#pragma once

#include "game/behaviour.h"

namespace tv {

class piaoL final : public GameBehaviourOf<piaoL> {
public:
    EntityRef target;  // the fighter volume that last touched it
    static FieldList fields() { return {{"target", &piaoL::target}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
