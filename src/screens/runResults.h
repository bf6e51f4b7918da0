// The run's results on the game-over screen, beside the rules' buttons: its score, the best score
// and the stage it was lost in. The run goes into the table of the ten best runs, and a new best
// gets a banner and a sound.
#pragma once

#include <string>

#include "engine/gui.h"
#include "game/behaviour.h"

namespace tv {

class runResults final : public GameBehaviourOf<runResults> {
public:
    GuiSkin customSkin;
    std::string newBestSound = "coin";  // played once by the entity's audio source
    static FieldList fields() {
        return {{"customSkin", &runResults::customSkin},
                {"newBestSound", &runResults::newBestSound, FieldType::Sound}};
    }
    void start() override;
    void onGui(Gui& gui) override;

private:
    int score_ = 0, best_ = 0, scene_ = 0, place_ = 0;
    bool newBest_ = false;
};

}  // namespace tv
