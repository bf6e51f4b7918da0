// The title's own additions beside the rules' menu: the options and the table of the best runs,
// opened as cards over the title.
#pragma once

#include "engine/gui.h"
#include "game/behaviour.h"

namespace tv {

class titleExtras final : public GameBehaviourOf<titleExtras> {
public:
    GuiSkin customSkin;
    static FieldList fields() { return {{"customSkin", &titleExtras::customSkin}}; }
    void onGui(Gui& gui) override;
};

}  // namespace tv
