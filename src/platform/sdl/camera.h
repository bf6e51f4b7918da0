// The orthographic world camera (the view of engine/view.h), mapped to window pixels (origin
// top-left, y down).
#pragma once

#include "engine/view.h"

namespace tv::sdl {

struct PixelPoint {
    float x = 0, y = 0;
};

struct WorldView {
    static constexpr float kHalfHeight = view::kHalfHeight;  // world units, centre to top edge

    int pixelWidth = 960;
    int pixelHeight = 540;
    // World units the world is drawn moved by (a shake of the presentation; input ignores it).
    float shiftX = 0, shiftY = 0;

    float pixelsPerUnit() const { return view::pixelsPerUnit(pixelWidth, pixelHeight); }
    // World units from the centre to the side edges: wider windows show more at the sides.
    float halfWidth() const { return static_cast<float>(pixelWidth) * 0.5f / pixelsPerUnit(); }

    PixelPoint toPixel(float x, float y) const {
        const float ppu = pixelsPerUnit();
        return {static_cast<float>(pixelWidth) * 0.5f + (x + shiftX) * ppu,
                static_cast<float>(pixelHeight) * 0.5f - (y + shiftY - view::kCentreY) * ppu};
    }
};

}  // namespace tv::sdl
