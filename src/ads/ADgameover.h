// A second, plainer ad screen: two buttons centred on the screen, the lower one playing the
// "rewardedVideo" ad without any reward.
#pragma once

#include "engine/gui.h"
#include "engine/services.h"
#include "game/behaviour.h"
#include "screens/GuiScale.h"

namespace tv {

class ADgameover final : public GameBehaviourOf<ADgameover> {
public:
    // The buttons' width is the scene's to choose, so that its labels fit.
    static FieldList fields() { return {{"guiWidth", &ADgameover::guiWidth}}; }
    void onGui(Gui& gui) override;
    // The outcome of its ad: nothing is given for it.
    static void HandleShowResult(AdResult result);

private:
    int guiWidth = 200;  // pixels of a 960-pixel-wide screen
    GuiSkin customSkin;
    float m_fScreenWidth = 960;
    float m_fScreenHeight = 540;
    float m_fScaleWidth = 0;
    float m_fScaleHeight = 0;
    GuiScale scale() { return {m_fScreenWidth, m_fScreenHeight, m_fScaleWidth, m_fScaleHeight}; }
};

}  // namespace tv
