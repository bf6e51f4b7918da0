#include "screens/GuiScale.h"

#include <cmath>

namespace tv {

int GuiScale::fontSize(float scaleWidth, int n) {
    // The product stays a float, so 1008/960 x 30 lands just below 31.5 and gives 31;
    // nearbyint under the default rounding mode sends exact halves to the even neighbour.
    const float product = std::nearbyint(scaleWidth * static_cast<float>(n));
    // Factors from a zero reference size are not numbers a style can hold: use the default size.
    if (!(product >= 0.0f && product <= 10000.0f)) return 0;
    return static_cast<int>(product);
}

void GuiScale::sizeFonts(GuiSkin& skin, int n) const {
    const int size = fontSize(scaleWidth, n);
    skin.label.fontSize = size;
    skin.button.fontSize = size;
}

void GuiScale::begin(Gui& gui, GuiSkin& skin, int n) const {
    gui.skin = &skin;
    sizeFonts(skin, n);
}

Rect GuiScale::rect(float x, float y, float w, float h) const {
    return Rect{x * scaleWidth, y * scaleHeight, w * scaleWidth, h * scaleHeight};
}

void GuiScale::end(const Gui& gui) const {
    // A reference size of 0 in the scene data would divide by zero: that axis keeps its old
    // factor, the other one follows the screen.
    if (screenWidth > 0.0f) scaleWidth = static_cast<float>(gui.screenWidth()) / screenWidth;
    if (screenHeight > 0.0f) scaleHeight = static_cast<float>(gui.screenHeight()) / screenHeight;
}

}  // namespace tv
