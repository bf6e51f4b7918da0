// Terrain pieces: rocks, side walls that tile up the screen, blocks, pillars, debris and clouds.
#include <algorithm>
#include <cmath>

#include "art/draw.h"
#include "art/kit.h"
#include "art/noise.h"

namespace tv::art::draw {

namespace {

using namespace kit;

// Paints the terrain pieces: rocks, side walls, blocks and clouds. The irregular ones draw their
// shapes from a generator with a fixed seed, so the sequence of draws is part of the picture and
// an extra draw changes what follows. A typical piece is built from shaded paths, then gets noise
// over its colours, and receives the dark outline last. Walls and clouds skip that outline; a wall
// must instead match itself at the top and bottom, which its drawing and its noise both provide
// for.
constexpr Colour kLine = hex(0x14100C);

// Walks once around the centre and shifts each point by at most a quarter step. Neighbours thus
// stay at least half a step apart and in order, so the outline cannot cross itself. The radius
// varies between r * (1 - rough) and r: for 44 and 0.28, from about 31.7 to 44.
std::vector<Vec2> lumpy(Rng& rng, Vec2 centre, float r, int n, float rough) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * (float(i) + rng.range(-.25f, .25f)) / float(n);
        pts.push_back(centre + polar(r * rng.range(1 - rough, 1), a));
    }
    return pts;
}

// Noise above one half lightens and noise below it darkens, by its distance from the middle. A
// value of 0.7 with an amount of 0.35 mixes in 7 percent of the lighter colour.
Colour grain(Colour c, Vec2 p, float amount, std::uint32_t seed) {
    const float n = fbm(p.x * .25f, p.y * .25f, 3, 0, seed) - .5f;
    return mix(c, n > 0 ? lighter(c, 1) : darker(c, 1), std::fabs(n) * amount);
}

// Takes its outline and its cracks from the caller's generator, so the rocks drawn after it depend
// on it too. The shadow falls down to the right, and the highlight sits up to the left to match.
void rockShape(Canvas& c, Rng& rng, Vec2 at, float r, Colour base) {
    const std::vector<Vec2> outline = lumpy(rng, at, r, 12, .28f);
    c.fill(Path().poly(offset(outline, {r * .12f, -r * .14f})), withAlpha(kBlack, .35f));
    c.fill(Path().poly(outline),
           Paint::radial(at + Vec2{-r * .35f, r * .4f}, r * 1.6f,
                         {{0, lighter(base, .35f)}, {.45f, base}, {1, darker(base, .6f)}}));
    // Facets: a lit upper face and a couple of darker cracks.
    std::vector<Vec2> face;
    // Keeps the outline points above the lower part of the rock and draws them 30 percent of the
    // way towards a spot near the highlight, so the lit face follows the rock's own shape.
    for (const Vec2& p : outline)
        if (p.y - at.y > -r * .2f) face.push_back(lerp(at + Vec2{-r * .1f, r * .15f}, p, .7f));
    if (face.size() >= 3) c.fill(Path().poly(face), withAlpha(lighter(base, .45f), .35f));
    for (int i = 0; i < 3; ++i) {
        const Vec2 a = at + polar(r * rng.range(.05f, .3f), rng.range(0, 2 * kPi));
        const Vec2 b = a + polar(r * rng.range(.35f, .6f), rng.range(0, 2 * kPi));
        c.fill(Path().polyline({a, lerp(a, b, .5f) + Vec2{rng.range(-2, 2), rng.range(-2, 2)}, b},
                               r * .045f),
               withAlpha(darker(base, .6f), .8f));
    }
}

}  // namespace

Canvas rock(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 100);
    Rng rng(variant ? 0xB16B00B5u : 0x5EEDu);
    const Colour base = hex(0x7A6A58);
    // Any variant but 0 gives three overlapping rocks, each painted over the last and lighter than
    // it.
    if (variant == 0) {
        rockShape(c, rng, {0, 0}, 44, base);
    } else {
        rockShape(c, rng, {6, -6}, 36, darker(base, .1f));
        rockShape(c, rng, {-14, 8}, 34, base);
        rockShape(c, rng, {22, 16}, 20, lighter(base, .1f));
    }
    // Runs once over the finished shapes, so the grain continues across neighbouring rocks, and
    // before the outline, which keeps its plain colour.
    c.recolour([&](Colour cur, Vec2 p) { return grain(cur, p, .35f, 11); });
    finish(c, kLine);
    return c;
}

Canvas wall(int w, int h, int variant) {
    const float unitsWide = 30;
    Canvas c = canvasFor(w, h, unitsWide);
    const float hh = halfHeight(c, unitsWide), period = hh * 2;
    // Has to be set before anything is drawn, as it only turns what follows.
    if (variant == 1) c.scale(-1, 1);  // the right wall is the left one seen in a mirror
    const Colour steel = hex(0x5A6272);
    // A stepped edge: six bays per tile, each with its own depth, chamfered at the joins.
    const int bays = 6;
    // A canvas four times as tall as wide has a period of 120 and bays of 20. The chamfers take 3
    // units at either end, so a bay must be taller than 6.
    const float bay = period / float(bays);
    const float depth[bays] = {4, 8, 5, 9, 3, 7};
    // The tile is drawn three times, one period below, in place and one above. The groove at a
    // bay's foot reaches 0.4 to both sides of the tile's edge, and the neighbouring copy supplies
    // the half that would be missing.
    for (int copy = -1; copy <= 1; ++copy) {
        const float dy = float(copy) * period;
        // Starts at -16, just outside the canvas edge at -15, so the wall's back never shows.
        std::vector<Vec2> edge{{-16, -hh + dy}};
        for (int i = 0; i < bays; ++i) {
            const float y0 = -hh + float(i) * bay + dy, y1 = y0 + bay;
            edge.push_back({depth[i] - 2, y0 + 1.5f});
            edge.push_back({depth[i], y0 + 3});
            edge.push_back({depth[i], y1 - 3});
            edge.push_back({depth[i] - 2, y1 - 1.5f});
        }
        edge.push_back({-16, hh + dy});
        c.fill(Path().poly(edge), metal(steel, -15, 10));
        for (int i = 0; i < bays; ++i) {
            const float y0 = -hh + float(i) * bay + dy, y1 = y0 + bay, d = depth[i];
            c.fill(Path().rect(d - 1.2f, y0 + 3, d, y1 - 3), lighter(steel, .45f));
            c.fill(Path().rect(-15, y0 - .4f, d - 2, y0 + .4f), darker(steel, .6f));
            c.fill(Path().roundRect(-10, y0 + 4, d - 4, y1 - 4, 1.5f), darker(steel, .25f));
            // The slats follow the bay height: a bay of 20 gets five, and one of 11 or less gets
            // none.
            for (float yy = y0 + 6; yy < y1 - 5; yy += 2.2f)
                c.fill(Path().rect(-8, yy, d - 6, yy + .8f), withAlpha(darker(steel, .55f), .8f));
            // The colours alternate, and with an even number of bays they go on alternating from
            // one tile to the next.
            light(c, {d - 2.6f, (y0 + y1) * .5f}, .8f, i % 2 ? hex(0xFF5A3A) : hex(0x3AE0FF));
        }
    }
    // The tile's height is scaled to exactly 12 noise units, matching the 12 passed as the repeat,
    // so the stains meet at the seam. Only the upper half of the noise counts, so steel gets
    // darker but not lighter.
    c.recolour([&](Colour cur, Vec2 p) {
        const float n = fbm(p.x * .3f, (p.y + hh) * (12.f / period), 3, 12, 21) - .5f;
        return mix(cur, darker(cur, 1), std::max(0.f, n) * .5f);
    });
    return c;
}

Canvas block(int w, int h, int variant) {
    if (variant == 1) {  // pillar: a tall banded column
        Canvas c = canvasFor(w, h, 24);
        const float hh = halfHeight(c, 24) - 2;
        const Colour stone = hex(0x8A8070);
        c.fill(Path().rect(-7.5f, -hh + 1, 12.f, hh - 1), withAlpha(kBlack, .3f));
        c.fill(Path().roundRect(-10, -hh, 10, hh, 2), metal(stone, -10, 10));
        // The bands keep a fixed distance of 14, so a taller canvas gets more of them. With hh at
        // 46 there are six, from -38 to 32.
        for (float y = -hh + 8; y < hh - 4; y += 14) {
            c.fill(Path().rect(-10, y, 10, y + 2.5f), darker(stone, .45f));
            c.fill(Path().rect(-10, y + 2.5f, 10, y + 3.2f), lighter(stone, .3f));
        }
        c.fill(Path().roundRect(-10, hh - 6, 10, hh, 2), lighter(stone, .25f));
        c.recolour([&](Colour cur, Vec2 p) { return grain(cur, p * 2, .3f, 31); });
        finish(c, kLine);
        return c;
    }
    Canvas c = canvasFor(w, h, 100);
    if (variant == 0) {  // an armoured block with bevelled edges
        const Colour steel = hex(0x6E7686);
        c.fill(Path().rect(-40, -48, 48, 40), withAlpha(kBlack, .35f));
        c.fill(Path().rect(-46, -44, 44, 46), steel);
        // Four strips make the bevel, light at the top and left, dark at the right and bottom.
        // Their inner corners are those of the plate filled next, so both must change together.
        c.fill(Path().poly({{-46, 46}, {44, 46}, {34, 36}, {-36, 36}}), lighter(steel, .4f));
        c.fill(Path().poly({{-46, 46}, {-36, 36}, {-36, -34}, {-46, -44}}), lighter(steel, .2f));
        c.fill(Path().poly({{44, 46}, {44, -44}, {34, -34}, {34, 36}}), darker(steel, .35f));
        c.fill(Path().poly({{-46, -44}, {44, -44}, {34, -34}, {-36, -34}}), darker(steel, .55f));
        c.fill(Path().rect(-36, -34, 34, 36), metal(steel, -36, 34));
        c.fill(Path().line({-30, 30}, {28, -28}, 5).line({-30, -28}, {28, 30}, 5),
               darker(steel, .3f));
        for (Vec2 p : {Vec2{-30, 30}, Vec2{28, 30}, Vec2{-30, -28}, Vec2{28, -28}})
            c.fill(Path().circle(p, 3),
                   Paint::radial(p + Vec2{-1, 1}, 4,
                                 {{0, lighter(steel, .6f)}, {1, darker(steel, .4f)}}));
        c.recolour([&](Colour cur, Vec2 p) { return grain(cur, p, .2f, 41); });
        finish(c, kLine);
        return c;
    }
    if (variant == 2) {  // centre piece: an octagonal platform with a glowing heart
        const Colour steel = hex(0x5E6678), cyan = hex(0x3AE0FF);
        c.fill(Path().regular({4, -4}, 48, 8, kPi / 8), withAlpha(kBlack, .35f));
        c.fill(Path().regular({0, 0}, 47, 8, kPi / 8), metal(steel, -47, 47));
        c.fill(Path().regular({0, 0}, 40, 8, kPi / 8), darker(steel, .3f));
        for (int i = 0; i < 4; ++i) {
            const float a = kPi * .5f * float(i);
            c.fill(Path().line(polar(18, a), polar(38, a), 8),
                   metal(lighter(steel, .15f), -40, 40));
            light(c, polar(34, a), 1.8f, hex(0xFFC040));
        }
        // Painted over the four arms, so they seem to pass beneath the ring.
        c.fill(Path().ring({0, 0}, 26, 22), lighter(steel, .2f));
        // Each notch covers 0.13 radians of a step of about 0.26, so notches and gaps are equally
        // long.
        for (int i = 0; i < 24; ++i)
            c.fill(
                Path().arc({0, 0}, 24, kPi * 2 * float(i) / 24, kPi * 2 * float(i) / 24 + .13f, 3),
                darker(steel, .5f));
        c.fill(Path().circle({0, 0}, 17), darker(steel, .55f));
        gem(c, {0, 0}, 10, cyan);
        finish(c, kLine);
        return c;
    }
    Rng rng(variant == 3 ? 0xDEB215u : 0xD21F7u);
    if (variant == 3) {  // piece: a torn metal shard
        // With only seven points and a roughness of 0.6, the radius swings between 16 and 40,
        // which makes a jagged splinter where the rocks stay rounded.
        const std::vector<Vec2> shard = lumpy(rng, {0, 0}, 40, 7, .6f);
        c.fill(Path().poly(shard), metal(hex(0x8A8E98), -40, 40));
        // The glow comes after the fill and follows the outline, so the hot edge also spreads
        // inwards over the metal.
        c.glow(Path().polyline(shard, 3, true), hex(0xFF7A2A), 3, .6f);
        c.fill(Path().line({-20, 6}, {18, -4}, 3).line({-6, 20}, {4, -18}, 2.5f), hex(0x4A4C54));
        finish(c, kLine);
        return c;
    }
    // drifter: a floating chunk of rock studded with crystals
    rockShape(c, rng, {0, 0}, 38, hex(0x5A6478));
    for (int i = 0; i < 4; ++i) {
        // The crystals stand a quarter turn apart. They are rooted 24 units out and end at 46,
        // while the rock reaches 38 at most, so each tip stands clear of it.
        const float a = kPi * .5f * float(i) + .4f;
        const Vec2 base = polar(24, a);
        const Path crystal = Path().poly(
            {base + polar(7, a + kPi * .5f), base + polar(22, a), base + polar(7, a - kPi * .5f)});
        c.glow(crystal, hex(0x3AF0FF), 3, .6f);
        c.fill(crystal,
               Paint::linear(base, base + polar(22, a), {{0, hex(0x1A8ACF)}, {1, hex(0xC8FFFF)}}));
    }
    finish(c, kLine);
    return c;
}

Canvas cloud(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 100);
    const bool dark = variant == 1;
    Rng rng(dark ? 0xC10D2u : 0xC10D1u);
    Path puffs;
    for (int i = 0; i < 14; ++i) {
        // Puffs shrink and flatten towards the ends. At x 34 the radius is at most 17 * 0.55 =
        // 9.3, so the cloud ends near 43 and leaves room for the softening before the edge at 50.
        const float x = rng.range(-34, 34), r = rng.range(11, 17) * (1.f - std::fabs(x) / 75.f);
        puffs.circle({x, rng.range(-5, 6) * (1.f - std::fabs(x) / 50.f)}, r);
    }
    const Colour top = dark ? hex(0x6A6480) : hex(0xFFFFFF),
                 bottom = dark ? hex(0x2A2436) : hex(0xA8B8D0);
    // Dense in the middle, thinning towards the rim once softened.
    c.fill(puffs, Paint::linear({0, 20}, {0, -16}, {{0, top}, {1, bottom}}));
    c.soften(3);
    return c;
}

}  // namespace tv::art::draw
