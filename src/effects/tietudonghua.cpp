#include "effects/tietudonghua.h"

namespace tv {

namespace {
constexpr int kOnceLastIndex = 5;
}  // namespace

void tietudonghua::update() {
    // A sheet or run without cells has nothing to show: leave the texture as the scene set it.
    if (colCount <= 0 || rowCount <= 0 || totalCells <= 0) return;
    // The first frame already steps (the clock is past 0), so the run is first seen at cell 1.
    if (clock() > nextFire) {
        nextFire = clock() + fireRate;
        index += 1;
    }
    index = index % totalCells;
    const Vec2 size{1.0f / static_cast<float>(colCount), 1.0f / static_cast<float>(rowCount)};
    const int u = index % colCount;
    const int v = index / colCount;
    offset = {static_cast<float>(colNumber + u) * size.x,
              1.0f - size.y - static_cast<float>(rowNumber + v) * size.y};
    Material& m = material();
    m.textureOffset = offset;
    m.textureScale = size;
    if (once && index == kOnceLastIndex) remove();
}

}  // namespace tv
