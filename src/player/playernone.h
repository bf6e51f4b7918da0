// The one-frame fighter form marking the end of super mode: it lives for a single frame, in
// which a hit still destroys it.
#pragma once

#include "game/behaviour.h"

namespace tv {

class playernone final : public GameBehaviourOf<playernone> {
public:
    Template baozha;  // explosion when it is hit
    static FieldList fields() { return {{"baozha", &playernone::baozha}}; }
    void update() override;
};

}  // namespace tv
