// The straight enemy shots: they fly down their own axis, so the shooter's rotation aims them.
#pragma once

#include "game/behaviour.h"

namespace tv {

// Speed is class-level: the blackboard's mbScript.bulletSpeed.
class mbScript final : public GameBehaviourOf<mbScript> {
public:
    void update() override;
    void onContact(Entity& other) override;
};

class mbFastScript final : public GameBehaviourOf<mbFastScript> {
public:
    int bulletSpeed = 35;
    static FieldList fields() { return {{"bulletSpeed", &mbFastScript::bulletSpeed}}; }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
