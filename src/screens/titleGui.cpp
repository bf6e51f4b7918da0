#include "screens/titleGui.h"

namespace tv {

void titleGui::onGui(Gui& gui) {
    const GuiScale s = scale();
    s.begin(gui, customSkin, 30);
    // Only the position follows the factors; the size stays in pixels.
    gui.button(Rect{m_fScaleWidth * 480, m_fScaleHeight * 430, static_cast<float>(guiWidth), 40},
               "Touch to Start");
    s.end(gui);
}

}  // namespace tv
