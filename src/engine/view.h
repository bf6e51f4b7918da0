// The part of the world the camera shows, shared by the renderers and the presentation that
// draws over the world: a fixed height in world units around a fixed centre, as wide as the
// screen's shape allows, and never narrower than the fighter's area.
#pragma once

#include <algorithm>

namespace tv::view {

// From y = -18.2 to 17.7: the whole fighter (3.2 units, exhaust included) with a margin of 0.6
// units at the lowest point of its area (y = -16), the top edge where the enemies open fire.
// No taller: a drag moves the fighter 0.06 units a reference pixel, so at 15.04 pixels a unit it
// keeps to within 10 % of the finger's way.
inline constexpr float kHalfHeight = 17.95f;
inline constexpr float kCentreY = -0.25f;
inline constexpr float kMinHalfWidth = 23.0f;  // the fighter's area is 44 units wide

// Screen pixels per world unit for a screen of w x h pixels.
inline float pixelsPerUnit(int w, int h) {
    return std::min(static_cast<float>(h) / (2.0f * kHalfHeight),
                    static_cast<float>(w) / (2.0f * kMinHalfWidth));
}

}  // namespace tv::view
