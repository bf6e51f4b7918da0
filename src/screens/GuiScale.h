// The reference-canvas rule every screen lays out by: a 960 x 540 canvas stretched to the device
// by per-screen factors that each GUI pass recomputes after drawing.
#pragma once

#include "engine/gui.h"

namespace tv {

// A view of one screen's four scaling fields (reference size and factors), which stay members
// of the screen itself under the screen's own names.
struct GuiScale {
    float& screenWidth;
    float& screenHeight;
    float& scaleWidth;
    float& scaleHeight;

    // Font size for base size n: scaleWidth x n in single precision, halves to the even neighbour.
    static int fontSize(float scaleWidth, int n);

    // Resizes the label and button styles of `skin` for base size n.
    void sizeFonts(GuiSkin& skin, int n) const;
    // Selects `skin` and sizes its fonts: the start of a pass.
    void begin(Gui& gui, GuiSkin& skin, int n) const;
    // A reference rectangle in screen pixels, by the factors of the previous pass.
    Rect rect(float x, float y, float w, float h) const;
    // Recomputes the factors from the current screen size: the end of a pass, so every pass draws
    // with the factors of the one before.
    void end(const Gui& gui) const;
};

}  // namespace tv
