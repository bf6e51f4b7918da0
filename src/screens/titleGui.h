// The "Touch to Start" button of the title picture; the scene is left by other means.
#pragma once

#include "engine/gui.h"
#include "game/behaviour.h"
#include "screens/GuiScale.h"

namespace tv {

class titleGui final : public GameBehaviourOf<titleGui> {
public:
    int guiWidth = 200;  // pixels of a 960-pixel-wide screen
    GuiSkin customSkin;
    float m_fScreenWidth = 960;
    float m_fScreenHeight = 540;
    float m_fScaleWidth = 0;
    float m_fScaleHeight = 0;
    static FieldList fields() {
        return {{"guiWidth", &titleGui::guiWidth},
                {"customSkin", &titleGui::customSkin},
                {"m_fScreenWidth", &titleGui::m_fScreenWidth},
                {"m_fScreenHeight", &titleGui::m_fScreenHeight},
                {"m_fScaleWidth", &titleGui::m_fScaleWidth},
                {"m_fScaleHeight", &titleGui::m_fScaleHeight}};
    }
    void onGui(Gui& gui) override;

private:
    GuiScale scale() { return {m_fScreenWidth, m_fScreenHeight, m_fScaleWidth, m_fScaleHeight}; }
};

}  // namespace tv
