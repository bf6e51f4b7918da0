#include "art/icon.h"

#include <cmath>

#include "art/draw.h"
#include "art/kit.h"
#include "art/noise.h"

namespace tv::art {

using namespace kit;

namespace {

// The tile spans [-50, 50] in both directions, y up.
constexpr float kHalf = 50, kCorner = 11;

}  // namespace

Image makeIcon(int size) {
    Canvas tile = canvasFor(size, size, 2 * kHalf);
    const Path square = Path().roundRect(-kHalf + 1, -kHalf + 1, kHalf - 1, kHalf - 1, kCorner);
    tile.fill(square,
              Paint::linear({0, kHalf}, {0, -kHalf},
                            {{0, hex(0x070B24)}, {.55f, hex(0x13245A)}, {1, hex(0x1C4C86)}}));
    // a few stars, fewer where the glow will be
    Rng rng(21);
    for (int i = 0; i < 26; ++i) {
        const float x = rng.range(-42, 42), y = rng.range(-42, 42), r = rng.range(.5f, 1.2f);
        if (std::abs(x) < 20 && y > -30 && y < 30) continue;
        tile.fill(Path().circle({x, y}, r), withAlpha(kWhite, .5f));
    }
    // the engine glow behind the fighter and two shots ahead of it
    tile.glow(Path().ellipse({0, -6}, 18, 26), hex(0x2F8CFF), 14, .55f);
    for (float x : {-7.f, 7.f}) {
        tile.glow(Path().line({x, 30}, {x, 44}, 2.2f), hex(0x5AE0FF), 3, .9f);
        tile.fill(Path().line({x, 30}, {x, 44}, 1.6f), lighter(hex(0x9AF2FF), .4f));
    }
    // the fighter, nose up, with its arcade outline, over the tile
    Canvas ship = canvasFor(size, size, 2 * kHalf);
    ship.push();
    ship.translate({0, -6});
    ship.scale(.74f, .74f);
    draw::fighterAt(ship, 0);
    ship.pop();
    finish(ship, hex(0x0A1030));
    tile.blit(ship, 0, 0);
    // a thin light rim keeps the tile apart from dark panels
    tile.fill(Path()
                  .roundRect(-kHalf + 1, -kHalf + 1, kHalf - 1, kHalf - 1, kCorner)
                  .hole(roundRectPoints(-kHalf + 2.4f, -kHalf + 2.4f, kHalf - 2.4f, kHalf - 2.4f,
                                        kCorner - 1.4f)),
              withAlpha(hex(0x8FB8FF), .45f));
    return tile.toImage();
}

}  // namespace tv::art
