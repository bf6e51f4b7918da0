// The stage's feedback pictures, drawn over the world by the GUI: the band behind the HUD, the
// boss bar, the hit burst, a piece of debris and the banner behind warnings and the clear.
#include <algorithm>
#include <cmath>

#include "art/draw.h"
#include "art/kit.h"

namespace tv::art::draw {

using namespace kit;

Canvas feel(int w, int h, int variant) {
    switch (variant) {
        case 0: {  // HUD band: dark at the top edge, clear at the bottom
            Canvas c(w, h);
            c.shade([h](Vec2, int, int y) {
                if (y == 0) return hex(0x05060C);  // the screen's very edge
                const float t = std::min(1.f, float(y) / float(h - 2));
                return withAlpha(hex(0x05060C), .62f * (1 - t * t));
            });
            return c;
        }
        case 1: {  // bar: white, rounded; the GUI colour tints it
            Canvas c = canvasFor(w, h, 100);
            const float hh = halfHeight(c, 100);
            c.fill(Path().roundRect(-49, -hh + .5f, 49, hh - .5f, hh - .5f), kWhite);
            return c;
        }
        case 2: {  // hit burst: a white star with a soft halo
            Canvas c = canvasFor(w, h, 40);
            c.glow(Path().circle({0, 0}, 8), kWhite, 5, 1.4f);
            c.fill(Path().star({0, 0}, 17, 4, 4, kPi / 4), kWhite);
            c.fill(Path().star({0, 0}, 12, 3, 4), withAlpha(kWhite, .85f));
            c.fill(Path().circle({0, 0}, 5), kWhite);
            return c;
        }
        case 3: {  // debris: a hot jagged shard
            Canvas c = canvasFor(w, h, 40);
            const Path shard =
                Path().poly({{-14, 6}, {-4, 16}, {12, 9}, {15, -5}, {2, -15}, {-12, -9}});
            c.glow(shard, hex(0xFF9A30), 3, 1.f);
            c.fill(shard,
                   Paint::linear({-14, 14}, {14, -14},
                                 {{0, hex(0xFFF2C0)}, {.5f, hex(0xC8A070)}, {1, hex(0x5A4034)}}));
            return c;
        }
        default: {  // banner: a dark red band with bright edges
            Canvas c(w, h);
            c.shade([h](Vec2, int, int y) {
                if (y == 0 || y == h - 1) return withAlpha(kBlack, 0);
                if (y <= 2 || y >= h - 3) return hex(0xFF5A3A);  // bright edges
                return withAlpha(hex(0x240408), .62f);
            });
            return c;
        }
    }
}

}  // namespace tv::art::draw
