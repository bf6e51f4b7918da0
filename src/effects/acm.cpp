#include "effects/acm.h"

namespace tv {

void acm::update() {
    // A sheet without cells has nothing to show: leave the texture as the scene set it.
    if (uvAnimationTileX <= 0 || uvAnimationTileY <= 0) return;
    int index = static_cast<int>(clock() * framesPerSecond);
    index = index % (uvAnimationTileX * uvAnimationTileY);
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
