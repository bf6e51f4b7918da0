// The orthographic world camera: a fixed 35.4-unit-tall view centred on the origin, as wide as the
// window's shape allows, mapped to window pixels (origin top-left, y down).
#pragma once

namespace tv::sdl {

struct PixelPoint {
    float x = 0, y = 0;
};

struct WorldView {
    static constexpr float kHalfHeight = 17.7f;  // world units from the centre to the top edge

    int pixelWidth = 960;
    int pixelHeight = 540;

    float pixelsPerUnit() const { return static_cast<float>(pixelHeight) / (2.0f * kHalfHeight); }
    // World units from the centre to the side edges: wider windows show more at the sides.
    float halfWidth() const { return static_cast<float>(pixelWidth) * 0.5f / pixelsPerUnit(); }

    PixelPoint toPixel(float x, float y) const {
        const float ppu = pixelsPerUnit();
        return {static_cast<float>(pixelWidth) * 0.5f + x * ppu,
                static_cast<float>(pixelHeight) * 0.5f - y * ppu};
    }
};

}  // namespace tv::sdl
