#include "screens/titleGui.h"

namespace tv {

void titleGui::onGui(Gui& gui) {
    const GuiScale s = scale();
    s.begin(gui, customSkin, 30);
    // The position follows the factors; the size is in pixels of a 960-pixel-wide screen and
    // grows with the width as the font does, so the prompt fits on every screen.
    const float k = static_cast<float>(gui.screenWidth()) / 960.0f;
    gui.button(
        Rect{m_fScaleWidth * 480, m_fScaleHeight * 430, static_cast<float>(guiWidth) * k, 40 * k},
        "Touch to Start");
    s.end(gui);
}

}  // namespace tv
