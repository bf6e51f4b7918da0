// A slow enemy shot on a fixed heading set per template (angles in whole radians).
#pragma once

#include "game/behaviour.h"

namespace tv {

// Speed (and an unused last origin) are class-level: the blackboard's mbScriptdemoangle.
class mbScriptdemoangle final : public GameBehaviourOf<mbScriptdemoangle> {
public:
    int angleU = 20;  // radians for the upward component
    int angleR = 20;  // radians for the rightward component
    static FieldList fields() {
        return {{"angleU", &mbScriptdemoangle::angleU}, {"angleR", &mbScriptdemoangle::angleR}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
