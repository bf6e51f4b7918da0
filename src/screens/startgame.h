// The title menu: resume the stored stage, start a new game, or open the sequel's store page.
#pragma once

#include "engine/gui.h"
#include "game/behaviour.h"
#include "screens/GuiScale.h"

namespace tv {

class startgame final : public GameBehaviourOf<startgame> {
public:
    int Timer = 0;       // whole seconds since the scene loaded
    int Timeload = 999;  // Timer at the last press; far ahead while nothing was pressed
    int guiWidth = 200;
    int stage = 0;  // stored stage read when leaving
    GuiSkin customSkin;
    float m_fScreenWidth = 960;
    float m_fScreenHeight = 540;
    float m_fScaleWidth = 0;
    float m_fScaleHeight = 0;
    static FieldList fields() {
        return {{"Timer", &startgame::Timer},
                {"Timeload", &startgame::Timeload},
                {"guiWidth", &startgame::guiWidth},
                {"stage", &startgame::stage},
                {"customSkin", &startgame::customSkin},
                {"m_fScreenWidth", &startgame::m_fScreenWidth},
                {"m_fScreenHeight", &startgame::m_fScreenHeight},
                {"m_fScaleWidth", &startgame::m_fScaleWidth},
                {"m_fScaleHeight", &startgame::m_fScaleHeight}};
    }
    void update() override;
    void onGui(Gui& gui) override;

    // The scene a stored stage number resumes at.
    static int sceneForStage(int storedStage);

private:
    GuiScale scale() { return {m_fScreenWidth, m_fScreenHeight, m_fScaleWidth, m_fScaleHeight}; }
    void fadeOut() const;
};

}  // namespace tv
