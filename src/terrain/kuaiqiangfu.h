#pragma once
#include "engine/behaviour.h"
namespace tv {
// A static hurting piece; it moves only with whatever it is attached to.
class kuaiqiangfu final : public BehaviourOf<kuaiqiangfu> {
public:
    void onContact(Entity& other) override;
};
}  // namespace tv
