// The interstitial before the title: readies the shared counters, covers the screen after 2
// seconds and moves on to scene 2 after 4.
#pragma once

#include "game/behaviour.h"

namespace tv {

class stage final : public GameBehaviourOf<stage> {
public:
    void update() override;
    void onGui(Gui& gui) override;
};

}  // namespace tv
