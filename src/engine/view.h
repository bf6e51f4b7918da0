// The part of the world the camera shows, shared by the renderers and the presentation that
// draws over the world: a fixed height in world units around a fixed centre, as wide as the
// screen's shape allows, and never narrower than the fighter's area.
#pragma once

#include <algorithm>

namespace tv::view {

// From y = -18.9 to 19.5: the whole fighter (3.2 units, exhaust included) with a margin of 1.3
// units at the lowest point of its area (y = -16), and room above the line where the enemies
// open fire (17.7), so an elite parked at y = 15 shows its middle below the HUD's text.
inline constexpr float kHalfHeight = 19.2f;
inline constexpr float kCentreY = 0.3f;
inline constexpr float kMinHalfWidth = 23.0f;  // the fighter's area is 44 units wide

// Screen pixels per world unit for a screen of w x h pixels.
inline float pixelsPerUnit(int w, int h) {
    return std::min(static_cast<float>(h) / (2.0f * kHalfHeight),
                    static_cast<float>(w) / (2.0f * kMinHalfWidth));
}

}  // namespace tv::view
