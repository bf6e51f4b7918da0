#include "effects/acm.h"

#include <cmath>
#include <cstdint>

namespace tv {

void acm::update() {
    // A sheet without cells has nothing to show: leave the texture as the scene set it.
    if (uvAnimationTileX <= 0 || uvAnimationTileY <= 0) return;
    // In a wider type: the cell count is a product, and a long run at a high rate counts past
    // what an int holds before the modulo.
    const auto cells = static_cast<std::int64_t>(uvAnimationTileX) * uvAnimationTileY;
    const double steps = std::trunc(static_cast<double>(clock() * framesPerSecond));
    if (!std::isfinite(steps)) return;
    const auto index = static_cast<int>(std::fmod(steps, static_cast<double>(cells)));
    const Vec2 size{1.0f / static_cast<float>(uvAnimationTileX),
                    1.0f / static_cast<float>(uvAnimationTileY)};
    const int u = index % uvAnimationTileX;
    const int v = index / uvAnimationTileX;
    Material& m = material();
    m.textureOffset = {static_cast<float>(u) * size.x,
                       1.0f - size.y - static_cast<float>(v) * size.y};
    m.textureScale = size;
}

}  // namespace tv
