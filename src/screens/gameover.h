// The game-over screen: continue the stage, continue it with extra lives once an ad was shown,
// or leave for the start of the program.
#pragma once

#include "engine/gui.h"
#include "game/behaviour.h"
#include "screens/GuiScale.h"

namespace tv {

class gameover final : public GameBehaviourOf<gameover> {
public:
    int guiWidth = 960;
    GuiSkin customSkin;
    float m_fScreenWidth = 960;
    float m_fScreenHeight = 540;
    float m_fScaleWidth = 0;
    float m_fScaleHeight = 0;
    static FieldList fields() {
        return {{"guiWidth", &gameover::guiWidth},
                {"customSkin", &gameover::customSkin},
                {"m_fScreenWidth", &gameover::m_fScreenWidth},
                {"m_fScreenHeight", &gameover::m_fScreenHeight},
                {"m_fScaleWidth", &gameover::m_fScaleWidth},
                {"m_fScaleHeight", &gameover::m_fScaleHeight}};
    }
    void update() override;
    void onGui(Gui& gui) override;

    // The plain continue: fade, wait a second, reset and reload the stage with 3 lives.
    Routine ctn();
    // The super continue: the same, leaving the lives to the reloaded stage.
    Routine superctn();

private:
    GuiScale scale() { return {m_fScreenWidth, m_fScreenHeight, m_fScaleWidth, m_fScaleHeight}; }
    void fadeOut() const;
    void exitGame();
};

}  // namespace tv
