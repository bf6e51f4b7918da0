// The stage HUD: score, lives left and best score along the top of the screen.
#pragma once

#include "engine/gui.h"
#include "game/behaviour.h"
#include "screens/GuiScale.h"

namespace tv {

class Score final : public GameBehaviourOf<Score> {
public:
    GuiSkin customSkin;
    float m_fScreenWidth = 960;
    float m_fScreenHeight = 540;
    float m_fScaleWidth = 0;
    float m_fScaleHeight = 0;
    static FieldList fields() {
        return {{"customSkin", &Score::customSkin},
                {"m_fScreenWidth", &Score::m_fScreenWidth},
                {"m_fScreenHeight", &Score::m_fScreenHeight},
                {"m_fScaleWidth", &Score::m_fScaleWidth},
                {"m_fScaleHeight", &Score::m_fScaleHeight}};
    }
    void onGui(Gui& gui) override;

private:
    GuiScale scale() { return {m_fScreenWidth, m_fScreenHeight, m_fScaleWidth, m_fScaleHeight}; }
};

}  // namespace tv
