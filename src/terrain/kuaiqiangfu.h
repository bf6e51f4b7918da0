// A static hurting piece; it moves only with whatever it is attached to.
#pragma once

#include "game/behaviour.h"

namespace tv {

class kuaiqiangfu final : public GameBehaviourOf<kuaiqiangfu> {
public:
    void onContact(Entity& other) override;
};

}  // namespace tv
