/*
 * Draws StartingImage across the full GUI size on each GUI pass, keeping no state.
 */
#include "screens/FullImage.h"

#include "engine/gui.h"

namespace tv {

void FullImage::onGui(Gui& gui) {
    gui.drawTexture(
        Rect{0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())},
        StartingImage, ScaleMode::ScaleToFit);
}

}  // namespace tv
