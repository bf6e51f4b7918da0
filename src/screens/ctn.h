// Names the scene a continue of this stage reloads.
#pragma once

#include "game/behaviour.h"

namespace tv {

class ctn final : public GameBehaviourOf<ctn> {
public:
    int num = 0;
    static FieldList fields() { return {{"num", &ctn::num}}; }
    void awake() override;
};

}  // namespace tv
