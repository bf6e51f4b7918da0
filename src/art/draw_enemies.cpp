// Enemies, elites, bosses and turrets; all drawn facing down the screen, towards the player.
#include <cmath>

#include "art/draw.h"
#include "art/kit.h"

namespace tv::art::draw {

namespace {

using namespace kit;

// Outline colour handed to finish by every sprite in this file, which keeps the set looking alike.
constexpr Colour kLine = hex(0x120812);
// Positive y is up the screen. Noses therefore sit at negative y, and engine flames are placed at
// the tail and point along kUp.
const Vec2 kUp{0, 1};

// Shading for round parts, lit from the upper left. The highlight is moved by .3 r on both axes,
// so the far edge of a disc is about 1.42 r away from it; the gradient radius of 1.4 r makes the
// darkest tone arrive just there. For r = 45 the highlight is at (-13.5, 13.5) and the gradient is
// 63 long.
Paint radialShade(Colour base, Vec2 centre, float r) {
    return Paint::radial(centre + Vec2{-r * .3f, r * .3f}, r * 1.4f,
                         {{0, lighter(base, .4f)}, {.5f, base}, {1, darker(base, .5f)}});
}

void dart(Canvas& c) {
    const Colour red = hex(0xE0303A);
    // Sprites are painted back to front with nothing sorted afterwards, so the flame goes down
    // first and the hull covers its root.
    flame(c, {0, 28}, kUp, 8, 14, hex(0xFFB040));
    // Only points with x at or above 0 are listed, from the nose at y = -46 to the tail on the
    // centre line; mirrored supplies the other half. Keep the first and last points at x = 0 when
    // changing the outline.
    const Path body =
        Path().poly(mirrored({{0, -46}, {14, -10}, {40, 20}, {30, 34}, {10, 22}, {0, 30}}));
    c.fill(body, metal(red, -40, 40));
    c.fill(Path().poly(mirrored({{0, -40}, {5, -12}, {6, 20}, {0, 26}})), darker(red, .45f));
    c.fill(pair({{30, 14}, {40, 20}, {30, 34}, {26, 26}}), hex(0xFFD040));
    glass(c, {0, -8}, 4.5f, 8, hex(0xFFD23A));
}

void saucer(Canvas& c) {
    const Colour steel = hex(0x9AA6B8);
    c.fill(Path().circle({0, 0}, 45), radialShade(steel, {0, 0}, 45));
    c.fill(Path().ring({0, 0}, 45, 41), darker(steel, .5f));
    c.fill(Path().ring({0, 0}, 31, 27), darker(steel, .4f));
    // Seams every 30 degrees, running from radius 20 to 40. They start outside the dome of radius
    // 17 and stop before the dark rim at 41.
    for (int i = 0; i < 12; ++i) {
        const float a = kPi * 2 * float(i) / 12;
        seam(c, {polar(20, a), polar(40, a)}, .8f, darker(steel, .35f));
    }
    // The lights sit at radius 35, between the two dark rings. Starting at 22.5 degrees keeps them
    // off the seams, and an even count lets the two colours alternate all the way round.
    for (int i = 0; i < 8; ++i)
        light(c, polar(35, kPi / 8 + kPi * 2 * float(i) / 8), 2.6f,
              i % 2 ? hex(0xFFD030) : hex(0xFF4040));
    glass(c, {0, 0}, 17, 17, hex(0x3AE07A));
}

void bomber(Canvas& c) {
    const Colour olive = hex(0x6E8E3C), grey = hex(0x7C8474);
    // The four engine positions are listed here and again for the nacelles below, and both lists
    // must change together. Flames start at y = 14, the rear end of each nacelle, and are drawn
    // before the wing and nacelles so that those overlap them.
    for (float x : {-30.f, -16.f, 16.f, 30.f}) flame(c, {x, 14}, kUp, 5, 10, hex(0xFFB040));
    c.fill(pair({{8, -4}, {48, 2}, {49, 10}, {8, 14}}), metalV(olive, 14, -4));
    c.fill(pair({{6, 26}, {22, 32}, {22, 37}, {6, 36}}), darker(olive, .2f));
    for (float x : {-30.f, -16.f, 16.f, 30.f}) {
        // The metal gradient spans just this nacelle, from x - 4 to x + 4, so each one reads as
        // its own cylinder instead of taking a slice of shading from the whole wing.
        c.fill(Path().roundRect(x - 4, -12, x + 4, 14, 3.5f), metal(grey, x - 4, x + 4));
        c.fill(Path().circle({x, -12}, 3), darker(grey, .6f));
    }
    c.fill(Path().poly(mirrored({{0, -39}, {7, -31}, {10, -10}, {10, 30}, {6, 38}})),
           metal(olive, -10, 10));
    // Four bars, 3 units deep and 6 apart, covering y from -4 to 17 along the fuselage.
    for (int i = 0; i < 4; ++i)
        c.fill(Path().rect(-5, float(i) * 6 - 4, 5, float(i) * 6 - 1), darker(olive, .5f));
    c.fill(pair({{40, 2}, {48, 2}, {49, 10}, {40, 10}}), hex(0xE8D040));
    glass(c, {0, -27}, 5, 7, hex(0xFFB83A));
}

void pod(Canvas& c) {
    const Colour purple = hex(0x8A3AD8);
    c.fill(pair({{24, 14}, {44, 28}, {42, 36}, {22, 24}}), darker(purple, .3f));
    c.fill(pair({{24, -16}, {40, -34}, {34, -38}, {20, -22}}), darker(purple, .3f));
    c.fill(Path().ellipse({0, 0}, 30, 46), radialShade(purple, {0, 0}, 40));
    // Each band is a shallow piece of a large circle whose centre lies 80 units above y, so its
    // lowest point is exactly at y and its ends curve upwards by about 5 units. That bend makes
    // the flat ellipse look rounded.
    for (float y : {-28.f, 12.f, 28.f})
        c.fill(Path().arc({0, y + 80}, 80, -kPi * .5f - .36f, -kPi * .5f + .36f, 1.6f),
               darker(purple, .45f));
    c.fill(Path().ellipse({0, -12}, 16, 6), hex(0x1A0A20));
    // The glow goes over the dark socket and under the bright slit. Filling the slit last keeps
    // its edge crisp.
    c.glow(Path().ellipse({0, -12}, 13, 3.5f), hex(0xC8FF3A), 3);
    c.fill(
        Path().ellipse({0, -12}, 13, 3.5f),
        Paint::radial({0, -12}, 13, 3.5f, {{0, kWhite}, {.5f, hex(0xE0FF6A)}, {1, hex(0x7AC81A)}}));
}

void spinner(Canvas& c) {
    const Colour orange = hex(0xFF8A2A);
    Path blades;
    for (int k = 0; k < 4; ++k) {
        const float a = kPi * .5f * float(k);
        // A blade root runs from a - .6 to a + .95, which is 1.55 radians, a little less than the
        // quarter turn of 1.571 between blades, so roots nearly meet without overlapping. The tip
        // at radius 48 is turned .32 past a, which gives the sweep.
        blades.poly({polar(12, a - .6f), polar(32, a - .05f), polar(48, a + .32f),
                     polar(30, a + .5f), polar(12, a + .95f)});
    }
    // All four blades are in one path and share one gradient around the centre, so they darken
    // equally towards their tips.
    c.fill(blades,
           Paint::radial({0, 0}, 48,
                         {{0, lighter(orange, .5f)}, {.6f, orange}, {1, darker(orange, .5f)}}));
    for (int k = 0; k < 4; ++k) {
        const float a = kPi * .5f * float(k);
        // A translucent sliver along each blade, using the same angle a as the blade loop. Its
        // inner end at radius 14 disappears under the hub of radius 15 that follows.
        c.fill(Path().poly({polar(14, a - .3f), polar(32, a - .02f), polar(46, a + .3f)}),
               withAlpha(lighter(orange, .6f), .7f));
    }
    c.fill(Path().circle({0, 0}, 15), radialShade(hex(0x3A3440), {0, 0}, 15));
    gem(c, {0, 0}, 6, hex(0xFF3040));
}

void tank(Canvas& c) {
    const Colour sand = hex(0xA89058), track = hex(0x3A3A38);
    for (float x : {-36.f, 36.f}) {
        c.fill(Path().roundRect(x - 9, -54, x + 9, 52, 5), metal(track, x - 9, x + 9));
        // Fourteen tread bars, 7.4 apart, fill y from -50 to 48.2 and so stay within the track,
        // which runs from -54 to 52. Changing the track length means changing the count or the
        // spacing as well.
        for (int i = 0; i < 14; ++i)
            c.fill(Path().rect(x - 8, -50 + float(i) * 7.4f, x + 8, -48 + float(i) * 7.4f),
                   darker(track, .5f));
    }
    // The hull reaches x = 29 while the tracks begin at 27, so drawing it after them hides their
    // inner edges and leaves no gap.
    c.fill(Path().roundRect(-29, -46, 29, 46, 6), metal(sand, -29, 29));
    c.fill(Path().rect(-22, 28, 22, 42), darker(sand, .35f));
    // Grille lines at y = 31 to 41 in steps of 2.5, inside the dark panel that covers 28 to 42.
    for (int i = 0; i < 5; ++i)
        seam(c, {{-18, 31 + float(i) * 2.5f}, {18, 31 + float(i) * 2.5f}}, .8f, darker(sand, .6f));
    turretHead(c, {0, 2}, 17, lighter(sand, .1f), hex(0xFF5A2A), 1, 0);
}

void walker(Canvas& c) {
    const Colour steel = hex(0x5A7AA8);
    for (int i = 0; i < 4; ++i) {
        // The two bits of i choose the corner: i = 0 is left and up, 1 right and up, 2 left and
        // down, 3 right and down. One set of joint offsets then serves all four legs.
        const float sx = i % 2 ? 1.f : -1.f, sy = i < 2 ? 1.f : -1.f;
        const Vec2 hip{sx * 14, sy * 12}, knee{sx * 34, sy * 24}, foot{sx * 40, sy * 44};
        // Thigh and shin go into one path, and the knee disc is filled afterwards to cover the
        // joint between them. The hips are left bare because the body, drawn later, lies over
        // them.
        c.fill(Path().line(hip, knee, 7).line(knee, foot, 5.5f),
               metal(darker(steel, .25f), -40, 40));
        c.fill(Path().circle(knee, 5), radialShade(steel, knee, 5));
        c.fill(Path().ellipse(foot, 7, 4), darker(steel, .5f));
    }
    // The guns also come before the body, so that it overlaps their rear ends.
    for (float x : {-12.f, 12.f})
        c.fill(Path().rect(x - 2.5f, -42, x + 2.5f, -16), metal(hex(0x4A4E58), x - 2.5f, x + 2.5f));
    c.fill(Path().regular({0, 0}, 24, 6, kPi / 6), radialShade(steel, {0, 0}, 24));
    c.fill(Path().regular({0, 0}, 16, 6, kPi / 6), darker(steel, .25f));
    glass(c, {0, -8}, 7, 5, hex(0xFF4A4A));
}

void diamond(Canvas& c) {
    const Colour green = hex(0x2AD88A);
    // The facets meet at mid, which is set left of centre and above the widest points, so the four
    // triangles differ in size and look like a cut stone. Together they tile the outline exactly
    // because they share these points; move a corner here and not inside a single facet.
    const Vec2 top{0, 58}, right{36, 8}, bottom{0, -58}, left{-36, 8}, mid{-4, 12};
    c.glow(Path().poly({top, right, bottom, left}), green, 5, .7f);
    // The tones follow a light from the upper left: that facet is lightest, the upper right one
    // next, then the lower left, and the lower right one is darkest.
    c.fill(Path().poly({top, left, mid}), lighter(green, .55f));
    c.fill(Path().poly({top, mid, right}), lighter(green, .2f));
    c.fill(Path().poly({mid, left, bottom}), darker(green, .15f));
    c.fill(Path().poly({mid, bottom, right}), darker(green, .5f));
    c.fill(Path().star({-12, 28}, 9, 1.5f, 4), withAlpha(kWhite, .9f));
    gem(c, {-2, 4}, 5, hex(0xC8FFE8));
}

void cube(Canvas& c) {
    const Colour violet = hex(0x6A4AE0);
    const float r = 44;
    // The six corners lie 60 degrees apart on a circle of radius 44, and o is the near corner,
    // shared by the three visible faces. Each side of a face is then 44 units long, so the faces
    // are equal rhombuses and together fill the hexagon.
    const Vec2 top = polar(r, kPi / 2), tr = polar(r, kPi / 6), br = polar(r, -kPi / 6),
               bottom = polar(r, -kPi / 2), bl = polar(r, -5 * kPi / 6), tl = polar(r, 5 * kPi / 6),
               o{0, 0};
    // Three flat tones, light on top, plain on the left and dark on the right, are enough to give
    // the cube its depth.
    c.fill(Path().poly({top, tl, o, tr}), lighter(violet, .35f));
    c.fill(Path().poly({tl, bl, bottom, o}), violet);
    c.fill(Path().poly({o, bottom, br, tr}), darker(violet, .45f));
    const Path edges = Path()
                           .polyline({top, tr, br, bottom, bl, tl}, 2.2f, true)
                           .polyline({o, top}, 2, false)
                           .polyline({o, bl}, 2, false)
                           .polyline({o, br}, 2, false);
    c.glow(edges, hex(0x8AE0FF), 3, 1);
    c.fill(edges, hex(0xC8F4FF));
    gem(c, {0, -2}, 5, hex(0x8AE0FF));
}

void weaver(Canvas& c) {
    const Colour teal = hex(0x1FB8A8), yellow = hex(0xFFE04A);
    const Path body = Path().poly(
        mirrored({{0, -30}, {10, -24}, {30, -8}, {48, 6}, {46, 16}, {30, 12}, {14, 28}, {0, 22}}));
    // Shaded along the length, from a light nose at y = -30 to a dark tail at y = 28, unlike the
    // side-to-side metal used on most straight fuselages.
    c.fill(body,
           Paint::linear({0, -30}, {0, 28}, {{0, lighter(teal, .3f)}, {1, darker(teal, .45f)}}));
    c.fill(pair({{12, -18}, {30, -4}, {44, 8}, {28, 4}, {12, -8}}), darker(teal, .35f));
    // The yellow flash comes after the dark wing panel because the two overlap near the tip.
    c.fill(pair({{30, 0}, {46, 10}, {46, 16}, {34, 10}}), yellow);
    c.fill(Path().poly(mirrored({{0, -26}, {5, -20}, {6, 14}, {0, 18}})), lighter(teal, .15f));
    light(c, {-5, -18}, 2.4f, yellow);
    light(c, {5, -18}, 2.4f, yellow);
}

void diver(Canvas& c) {
    const Colour white = hex(0xE8ECF0), red = hex(0xE0202A);
    flame(c, {0, 50}, kUp, 8, 14, hex(0xFFB040));
    // Wings and tail fins start at x = 6 to 10, inside the width of the fuselage, which is drawn
    // over them and hides the joins.
    c.fill(pair({{8, -8}, {40, 34}, {40, 46}, {10, 32}}), metal(red, -40, 40));
    c.fill(pair({{6, 36}, {18, 50}, {18, 58}, {6, 52}}), darker(red, .2f));
    // From nose to tail this is 116 units, more than the 100 that a cell measures across, so the
    // sprite counts on a cell taller than it is wide.
    c.fill(Path().poly(mirrored({{0, -64}, {6, -44}, {9, -10}, {10, 30}, {7, 52}})),
           metal(white, -10, 10));
    c.fill(Path().poly(mirrored({{0, -60}, {3, -48}, {0, -44}})), red);
    seam(c, {{-9, 0}, {9, 0}}, .9f, darker(white, .4f));
    glass(c, {0, -22}, 4, 10, hex(0x2A3AFF));
}

void circler(Canvas& c) {
    const Colour yellow = hex(0xF0C030);
    for (int i = 0; i < 3; ++i) {
        const float a = kPi * 2 * float(i) / 3 + kPi / 2;
        // The spokes run from radius 10 to 34. The ring starts at 32 and the hub reaches 15, so
        // both ends are covered by what is drawn next.
        c.fill(Path().line(polar(10, a), polar(34, a), 6), metal(hex(0x5A5A64), -30, 30));
    }
    c.fill(Path().ring({0, 0}, 46, 32), radialShade(yellow, {0, 0}, 46));
    for (int i = 0; i < 8; ++i) {
        const float a = kPi * 2 * float(i) / 8;
        // A stroke 14 wide centred on radius 39 covers 32 to 46, exactly the width of the ring. If
        // the ring changes, these two numbers must follow. Each dark block takes .35 of the .785
        // radians between starts, a little under half.
        c.fill(Path().arc({0, 0}, 39, a, a + .35f, 14), hex(0x201C24));
    }
    // Drawn after the dark blocks so that the inner rim stays unbroken.
    c.fill(Path().ring({0, 0}, 33.5f, 32), darker(yellow, .6f));
    c.fill(Path().circle({0, 0}, 15), radialShade(hex(0x40404A), {0, 0}, 15));
    gem(c, {0, 0}, 8, hex(0xFF2A3A));
}

void gunner(Canvas& c) {
    const Colour steel = hex(0x4A6A8A), orange = hex(0xFF8A1A);
    for (float x : {-16.f, 16.f}) {
        // The barrels run back to y = -4, well under the octagon filled after the loop. Its flat
        // lower side lies near y = -27.4, so the orange bands at -30 to -27 stay almost wholly in
        // view.
        c.fill(Path().rect(x - 5, -48, x + 5, -4), metal(hex(0x5A5E68), x - 5, x + 5));
        c.fill(Path().rect(x - 6.5f, -50, x + 6.5f, -42), hex(0x2A2C32));
        c.fill(Path().rect(x - 5, -30, x + 5, -27), orange);
    }
    c.fill(Path().regular({0, 4}, 34, 8, kPi / 8), radialShade(steel, {0, 4}, 34));
    c.fill(Path().regular({0, 4}, 26, 8, kPi / 8), darker(steel, .2f));
    c.fill(Path().rect(-26, 22, 26, 26), orange);
    c.fill(Path().circle({0, 4}, 11), darker(steel, .55f));
    gem(c, {0, 4}, 5, orange);
}

// ---- elites: 100 units across, about 83 tall ----

void elite1(Canvas& c) {  // crimson heavy fighter with missile racks
    const Colour red = hex(0xC8283A), grey = hex(0x8A909C);
    // Flames first, then wings, missiles and fuselage, each layer hiding the roots of the one
    // before: the wings begin at x = 10, under a body up to 15 wide on each side.
    for (float x : {-9.f, 9.f}) flame(c, {x, 34}, kUp, 7, 10, hex(0xFFB040));
    c.fill(pair({{10, -10}, {46, 4}, {48, 18}, {40, 22}, {10, 20}}), metalV(red, 22, -10));
    c.fill(pair({{40, 4}, {48, 6}, {48, 18}, {40, 20}}), hex(0xFFD040));
    // Four missiles, two on each wing. The pointed tip shares its base line y = -12 with the tube,
    // so moving one means moving the other.
    for (float x : {22.f, 30.f, -22.f, -30.f}) {
        c.fill(Path().roundRect(x - 2.5f, -12, x + 2.5f, 6, 2.5f), metal(grey, x - 2.5f, x + 2.5f));
        c.fill(Path().poly({{x - 2.5f, -12}, {x, -17}, {x + 2.5f, -12}}), hex(0xFF4A3A));
    }
    c.fill(Path().poly(mirrored({{0, -40}, {8, -30}, {14, -6}, {15, 28}, {10, 36}})),
           metal(red, -15, 15));
    c.fill(Path().rect(-15, 8, 15, 12), darker(red, .5f));
    glass(c, {0, -18}, 5.5f, 10, hex(0xFFC23A));
}

void elite2(Canvas& c) {  // violet manta with glowing veins
    const Colour violet = hex(0x7A3AC8);
    const Path body = Path().poly(mirrored(
        {{0, -36}, {12, -30}, {34, -14}, {49, 6}, {44, 18}, {30, 14}, {20, 30}, {8, 26}, {0, 34}}));
    c.fill(body,
           Paint::radial({0, -4}, 54,
                         {{0, lighter(violet, .25f)}, {.6f, violet}, {1, darker(violet, .55f)}}));
    // The strands are written out for both sides and gathered in one path, because the same shape
    // is used twice: for the wide glow and then for the thin bright core on top.
    const Path veins = Path()
                           .polyline({{4, -24}, {20, -14}, {36, -2}, {46, 10}}, 1.8f)
                           .polyline({{-4, -24}, {-20, -14}, {-36, -2}, {-46, 10}}, 1.8f)
                           .polyline({{6, -8}, {18, 4}, {24, 20}}, 1.4f)
                           .polyline({{-6, -8}, {-18, 4}, {-24, 20}}, 1.4f);
    c.glow(veins, hex(0xFF5AF0), 2.5f, 1);
    c.fill(veins, hex(0xFFB0F8));
    // The canopy comes after the veins and covers their inner ends, which makes them seem to come
    // out from under it.
    c.fill(Path().ellipse({0, -14}, 10, 14), radialShade(darker(violet, .3f), {0, -14}, 14));
    gem(c, {0, -18}, 5, hex(0x5AFFE0));
}

void elite3(Canvas& c) {  // green armoured hull with three guns
    const Colour green = hex(0x4A8A3A);
    for (float x : {-22.f, 22.f}) flame(c, {x, 30}, kUp, 8, 9, hex(0xFFB040));
    const Path hull =
        Path().poly(mirrored({{0, -34}, {22, -30}, {40, -14}, {44, 10}, {34, 30}, {0, 34}}));
    c.fill(hull, metal(green, -44, 44));
    c.fill(Path().poly(mirrored({{0, -26}, {18, -22}, {32, -10}, {34, 8}, {26, 22}, {0, 24}})),
           darker(green, .2f));
    // i runs from -2 to 2, placing five seams at x = -24, -12, 0, 12 and 24, symmetric about the
    // centre line.
    for (int i = -2; i <= 2; ++i)
        seam(c, {{float(i) * 12, -20}, {float(i) * 12, 20}}, .8f, darker(green, .5f));
    turretHead(c, {0, -6}, 11, hex(0x9AA070), hex(0xFF4A2A), 2, 0);
    // The side guns take equal and opposite last arguments, -.3 and .3, to keep the hull
    // symmetric; the centre gun takes 0.
    turretHead(c, {-26, 6}, 8, hex(0x9AA070), hex(0xFF4A2A), 1, -.3f);
    turretHead(c, {26, 6}, 8, hex(0x9AA070), hex(0xFF4A2A), 1, .3f);
}

void elite4(Canvas& c) {  // gold crescent wings with blue gems
    const Colour gold = hex(0xE0B040);
    // The two crescents differ by half a turn, kPi here and 0 for the other, and by the sign of x.
    c.fill(crescent({-16, 4}, 32, .55f, kPi),
           Paint::radial({-24, 16}, 40,
                         {{0, lighter(gold, .5f)}, {.6f, gold}, {1, darker(gold, .5f)}}));
    // The highlight is not mirrored along with the shape. On both wings it sits 8 left of and 12
    // above the crescent's centre, so the light comes from the same side.
    c.fill(
        crescent({16, 4}, 32, .55f, 0),
        Paint::radial({8, 16}, 40, {{0, lighter(gold, .5f)}, {.6f, gold}, {1, darker(gold, .5f)}}));
    c.fill(Path().poly(mirrored({{0, -38}, {9, -20}, {11, 14}, {6, 30}})),
           metal(hex(0xF0E8D0), -11, 11));
    c.fill(Path().poly(mirrored({{0, -30}, {4, -20}, {5, 10}, {0, 18}})), hex(0x2A4AC8));
    for (float x : {-40.f, 40.f}) gem(c, {x, 4}, 3.5f, hex(0x3A8AFF));
    gem(c, {0, -6}, 5, hex(0x3ACFFF));
}

void elite5(Canvas& c) {  // black spiked interceptor with red glow
    const Colour black = hex(0x2E2C3A), red = hex(0xFF2A40);
    Path spikes;
    for (int i = 0; i < 6; ++i) {
        // Six spikes fan out around straight down. Subtracting 2.5 centres them: the offsets are
        // .19, .57 and .95 radians to each side, which leaves the line dead ahead between two
        // spikes.
        const float a = -kPi * .5f + (float(i) - 2.5f) * .38f;
        spikes.poly({polar(16, a - .22f), polar(46, a), polar(16, a + .22f)});
    }
    // The tail joins the same path, so one fill with one gradient covers the tail and the spikes
    // alike.
    spikes.poly(mirrored({{0, 36}, {10, 18}, {0, 24}}));
    c.fill(spikes, metal(black, -40, 40));
    // With radius 22 this plate covers the spike roots at radius 16.
    c.fill(Path().regular({0, 0}, 22, 8, kPi / 8), radialShade(black, {0, 0}, 22));
    const Path ring = Path().ring({0, 0}, 16, 13);
    c.glow(ring, red, 3, 1);
    c.fill(ring, red);
    gem(c, {0, 0}, 7, red);
}

// ---- bosses: 100 units across, 75 tall (final 72.7) ----

void boss1(Canvas& c) {  // armoured battleship
    const Colour grey = hex(0x8A94A4), red = hex(0xB8303A);
    for (float x : {-28.f, -10.f, 10.f, 28.f}) flame(c, {x, 30}, kUp, 6, 8, hex(0xFFB040));
    // The wings start at x = 14 and the hull, drawn later, is 22 wide on each side, so the joint
    // is hidden. The red end caps must come after this fill, as they lie on top of it.
    c.fill(pair({{14, -14}, {48, -4}, {48, 14}, {14, 20}}), metalV(darker(grey, .2f), 20, -14));
    c.fill(pair({{40, -6}, {48, -4}, {48, 14}, {40, 16}}), red);
    c.fill(Path().poly(mirrored({{0, -37}, {14, -32}, {22, -16}, {22, 26}, {16, 32}})),
           metal(grey, -22, 22));
    c.fill(Path().poly(mirrored({{0, -28}, {9, -24}, {14, -12}, {14, 22}, {0, 26}})),
           darker(grey, .18f));
    c.fill(Path().rect(-22, 2, 22, 6), red);
    for (float x : {-32.f, 32.f}) turretHead(c, {x, 4}, 6, hex(0xA8B0BC), hex(0xFF5A2A), 1, 0);
    // The front gun reaches down the hull to y = -7 and the rear one begins at y = 7. The gem of
    // radius 4 at y = -2 fits the space between them.
    turretHead(c, {0, -16}, 9, hex(0xA8B0BC), hex(0xFF5A2A), 2, 0);
    turretHead(c, {0, 14}, 7, hex(0xA8B0BC), hex(0xFF5A2A), 2, 0);
    gem(c, {0, -2}, 4, hex(0xFF3A3A));
}

void boss2(Canvas& c) {  // desert crawler fortress
    const Colour sand = hex(0xB0783A), track = hex(0x3A3430);
    for (float x : {-40.f, 40.f}) {
        c.fill(Path().roundRect(x - 8, -34, x + 8, 34, 4), metal(track, x - 8, x + 8));
        // Twelve tread bars at a spacing of 5.5 fill y from -31 to 31, inside the track's 34 on
        // each side.
        for (int i = 0; i < 12; ++i)
            c.fill(Path().rect(x - 7, -31 + float(i) * 5.5f, x + 7, -29.5f + float(i) * 5.5f),
                   darker(track, .5f));
    }
    c.fill(Path().poly(mirrored({{0, -30}, {20, -30}, {32, -20}, {32, 26}, {22, 32}})),
           metal(sand, -32, 32));
    c.fill(Path().rect(-32, -6, 32, -2), hex(0x302418));
    // Warning marks on the dark band above: right-angled triangles 5 wide, repeated every 10
    // units, with the same y limits as the band, -6 and -2.
    for (int i = 0; i < 6; ++i)
        c.fill(
            Path().poly(
                {{-30 + float(i) * 10, -6}, {-25 + float(i) * 10, -6}, {-30 + float(i) * 10, -2}}),
            hex(0xE8C040));
    // The main gun is painted before the dome, which then covers the barrel from about y = -25
    // backwards.
    c.fill(Path().rect(-5, -37, 5, -14), metal(hex(0x5A5048), -5, 5));
    c.fill(Path().rect(-6.5f, -37.5f, 6.5f, -33), hex(0x201810));
    c.fill(Path().circle({0, -12}, 13), radialShade(lighter(sand, .1f), {0, -12}, 13));
    gem(c, {0, -12}, 5, hex(0xFF6A1A));
    turretHead(c, {-18, 16}, 7, hex(0xC89A5A), hex(0xFF6A1A), 1, 0);
    turretHead(c, {18, 16}, 7, hex(0xC89A5A), hex(0xFF6A1A), 1, 0);
}

void boss3(Canvas& c) {  // sea carrier with two claws
    const Colour teal = hex(0x2A9A9A), orange = hex(0xFF7A3A);
    // s mirrors the arm and claw by flipping the sign of x, so both sides come from one set of
    // points. The gradients are not flipped: they span the whole ship, and the light runs across
    // it without a break.
    for (float s : {-1.f, 1.f}) {
        c.fill(Path().line({s * 22, -6}, {s * 36, -18}, 7), metal(darker(teal, .2f), -40, 40));
        std::vector<Vec2> claw = {{s * 30, -16}, {s * 46, -20}, {s * 44, -34},
                                  {s * 38, -30}, {s * 40, -24}, {s * 32, -26}};
        c.fill(Path().poly(claw), metal(orange, -46, 46));
    }
    // The body disc follows the claws and covers the inner ends of the arms at x = 22 on each
    // side.
    c.fill(Path().ellipse({0, 4}, 30, 30), radialShade(teal, {0, 4}, 30));
    // Deck lines of shrinking radius, 24, 19.5, 15, 10.5 and 6, over the upper half only. The
    // landing deck is filled after them and overlaps them.
    for (int i = 0; i < 5; ++i)
        c.fill(Path().arc({0, 4}, 24 - float(i) * 4.5f, .4f, kPi - .4f, 1.2f), darker(teal, .35f));
    c.fill(Path().roundRect(-14, 10, 14, 28, 3), darker(teal, .35f));
    c.fill(Path().rect(-1, 12, 1, 26), hex(0xE8E070));
    turretHead(c, {-16, -8}, 6, hex(0x8AC8C0), orange, 1, 0);
    turretHead(c, {16, -8}, 6, hex(0x8AC8C0), orange, 1, 0);
    for (float x : {-8.f, 8.f}) light(c, {x, -20}, 2.5f, hex(0xFFE040));
    gem(c, {0, -4}, 5.5f, orange);
}

void boss4(Canvas& c) {  // industrial fortress ringed with guns
    const Colour steel = hex(0x6A7280), yellow = hex(0xE8C020);
    c.fill(Path().poly(mirrored({{0, -36}, {30, -36}, {44, -22}, {44, 22}, {30, 36}})),
           metal(steel, -44, 44));
    c.fill(Path().poly(mirrored({{0, -30}, {27, -30}, {38, -19}, {38, 19}, {27, 30}})),
           darker(steel, .25f));
    for (int i = 0; i < 9; ++i) {
        const float x = -36 + float(i) * 9;
        c.fill(Path().poly({{x, -34}, {x + 4.5f, -34}, {x + 8, -30}, {x + 3.5f, -30}}), yellow);
    }
    // The half-transparent strip goes over the yellow marks, not under them, so it dulls the
    // yellow and darkens the hull between the marks in one step.
    c.fill(Path().rect(-36, -34, 36, -30), withAlpha(hex(0x181818), .5f));
    // Three double guns in front and two single ones behind. The rear pair leaves the middle free
    // for the core at y = 8.
    for (float x : {-26.f, 0.f, 26.f})
        turretHead(c, {x, -16}, 6.5f, hex(0x9AA2B0), hex(0xFF3A2A), 2, 0);
    for (float x : {-26.f, 26.f}) turretHead(c, {x, 14}, 6, hex(0x9AA2B0), hex(0xFF3A2A), 1, 0);
    c.fill(Path().regular({0, 8}, 13, 8, kPi / 8), darker(steel, .5f));
    gem(c, {0, 8}, 6, hex(0x3AFF8A));
}

void boss5(Canvas& c) {  // station core inside rotating rings
    const Colour white = hex(0xD8E0F0), blue = hex(0x3A6AE8);
    for (int i = 0; i < 4; ++i) {
        // The extra kPi / 4 turns the four arms onto the diagonals. Arm and end pod use the same
        // a, so they stay in line if the angle changes.
        const float a = kPi * .5f * float(i) + kPi / 4;
        c.fill(Path().line(polar(18, a), polar(38, a), 6), metal(darker(white, .3f), -30, 30));
        c.fill(Path().regular(polar(40, a), 7, 6, a), radialShade(blue, polar(40, a), 7));
    }
    // The ring is drawn over the arms, which appear to pass beneath it; the core of radius 20 then
    // hides their inner ends at 18.
    c.fill(Path().ring({0, 0}, 34, 29), radialShade(white, {0, 0}, 34));
    // Sixteen marks, each .12 radians long out of a step of .393. A width of 4 at radius 31.5
    // covers 29.5 to 33.5, leaving half a unit of ring visible on both edges.
    for (int i = 0; i < 16; ++i)
        c.fill(
            Path().arc({0, 0}, 31.5f, kPi * 2 * float(i) / 16, kPi * 2 * float(i) / 16 + .12f, 4),
            blue);
    c.fill(Path().circle({0, 0}, 20), radialShade(white, {0, 0}, 20));
    c.fill(Path().ring({0, 0}, 15, 13), blue);
    for (float x : {-30.f, 30.f}) turretHead(c, {x, -22}, 5, hex(0xB8C4D8), hex(0x3AE0FF), 1, 0);
    gem(c, {0, 0}, 8, hex(0x3AE0FF));
}

void bossFinal(Canvas& c) {  // alien mothership with a magenta heart
    const Colour dark = hex(0x3A2450), magenta = hex(0xFF2AC8);
    const Path wings =
        pair({{14, -20}, {34, -30}, {49, -34}, {46, -18}, {40, 4}, {48, 26}, {30, 22}, {16, 14}});
    c.fill(wings,
           Paint::linear({0, -34}, {0, 26}, {{0, lighter(dark, .3f)}, {1, darker(dark, .5f)}}));
    Path spines;
    for (int i = 0; i < 4; ++i) {
        // Spines stand along the front edge of the wings. With i from 0 to 3, x goes from 20 to 41
        // and the base from y = -24 to -30, while the height shrinks from 10 to 7.6.
        const float x = 20 + float(i) * 7;
        spines.poly({{x, -24 - float(i) * 2},
                     {x + 3, -24 - float(i) * 2},
                     {x + 1.5f, -34 - float(i) * 1.2f}});
        // The left spine repeats the one above with every x negated, so the two blocks must be
        // edited together.
        spines.poly({{-x, -24 - float(i) * 2},
                     {-x - 3, -24 - float(i) * 2},
                     {-x - 1.5f, -34 - float(i) * 1.2f}});
    }
    c.fill(spines, lighter(dark, .45f));
    // The veins begin at x = 16, and the hull filled after them is 20 wide there on each side, so
    // their ends are tucked away.
    const Path veins = Path()
                           .polyline({{16, -8}, {30, -16}, {44, -26}}, 1.4f)
                           .polyline({{-16, -8}, {-30, -16}, {-44, -26}}, 1.4f)
                           .polyline({{16, 8}, {30, 12}, {44, 22}}, 1.4f)
                           .polyline({{-16, 8}, {-30, 12}, {-44, 22}}, 1.4f);
    c.glow(veins, magenta, 2, 1);
    c.fill(veins, hex(0xFFA0F0));
    c.fill(Path().poly(mirrored({{0, -36}, {10, -30}, {20, -12}, {20, 14}, {12, 30}, {0, 34}})),
           metal(dark, -20, 20));
    c.fill(Path().ellipse({0, 0}, 13, 17), hex(0x12081C));
    // Dark socket, then glow, then heart. In this order the halo falls on the socket and surrounds
    // the heart without washing over it.
    c.glow(Path().circle({0, 0}, 10), magenta, 5, 1.2f);
    c.fill(Path().circle({0, 0}, 10),
           Paint::radial({0, 0}, 10, {{0, kWhite}, {.4f, hex(0xFFA0F0)}, {1, magenta}}));
    for (float x : {-12.f, 12.f}) turretHead(c, {x, -22}, 4.5f, hex(0x8A6AA8), magenta, 1, 0);
    for (float x : {-34.f, 34.f}) gem(c, {x, -4}, 3, hex(0x5AFFE0));
}

}  // namespace

// Variants count from 0, and 12 as well as any value not listed gives the gunner, so no number
// leaves the cell empty. Drawing must be complete before finish, which works on the whole sprite
// and gets the outline colour.
Canvas enemy(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 100);
    switch (variant) {
        case 0:
            dart(c);
            break;
        case 1:
            saucer(c);
            break;
        case 2:
            bomber(c);
            break;
        case 3:
            pod(c);
            break;
        case 4:
            spinner(c);
            break;
        case 5:
            tank(c);
            break;
        case 6:
            walker(c);
            break;
        case 7:
            diamond(c);
            break;
        case 8:
            cube(c);
            break;
        case 9:
            weaver(c);
            break;
        case 10:
            diver(c);
            break;
        case 11:
            circler(c);
            break;
        default:
            gunner(c);
            break;
    }
    finish(c, kLine);
    return c;
}

// Unlike enemy, variants count from 1 here. The default serves 5 and any other value, 0 included.
Canvas elite(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 100);
    c.scale(.9f, .9f);  // room for flames and the outline
    switch (variant) {
        case 1:
            elite1(c);
            break;
        case 2:
            elite2(c);
            break;
        case 3:
            elite3(c);
            break;
        case 4:
            elite4(c);
            break;
        default:
            elite5(c);
            break;
    }
    finish(c, kLine);
    return c;
}

Canvas boss(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 100);
    // Set before anything is drawn, so that the boss functions can go on using full-size
    // coordinates: a wing tip at x = 48 ends up at about 44, which leaves a margin at the sides.
    c.scale(.92f, .92f);
    switch (variant) {
        case 1:
            boss1(c);
            break;
        case 2:
            boss2(c);
            break;
        case 3:
            boss3(c);
            break;
        case 4:
            boss4(c);
            break;
        case 5:
            boss5(c);
            break;
        // The final boss is the fallback, so 6, 0 and every other unlisted number select it.
        default:
            bossFinal(c);
            break;
    }
    finish(c, kLine);
    return c;
}

Canvas bossHub(int w, int h, int) {
    Canvas c = canvasFor(w, h, 100);
    const Colour steel = hex(0x7A8498), orange = hex(0xFF7A1A);
    for (int i = 0; i < 6; ++i) {
        const float a = kPi * 2 * float(i) / 6;
        // Spokes from radius 14 to 40, tucked under the rim, which starts at 39, and under the hub
        // of radius 18.
        c.fill(Path().line(polar(14, a), polar(40, a), 7), metal(darker(steel, .2f), -40, 40));
    }
    c.fill(Path().ring({0, 0}, 47, 39), radialShade(steel, {0, 0}, 47));
    for (int i = 0; i < 6; ++i) {
        // The extra kPi / 6 places the lamps midway between the spokes. At radius 43 with a size
        // of 6.5 they reach 49.5, just short of the cell's half width of 50.
        const float a = kPi * 2 * float(i) / 6 + kPi / 6;
        c.fill(Path().circle(polar(43, a), 6.5f),
               radialShade(darker(steel, .3f), polar(43, a), 6.5f));
        light(c, polar(43, a), 2.6f, orange);
    }
    c.fill(Path().circle({0, 0}, 18), radialShade(steel, {0, 0}, 18));
    c.fill(Path().star({0, 0}, 14, 8, 6), darker(steel, .45f));
    gem(c, {0, 0}, 7, orange);
    finish(c, kLine);
    return c;
}

Canvas bossOrb(int w, int h, int) {
    // This cell is only 50 units across, so the spikes of radius 22 nearly fill the half width of
    // 25.
    Canvas c = canvasFor(w, h, 50);
    const Colour red = hex(0xFF3A2A);
    c.glow(Path().circle({0, 0}, 15), red, 4, 1);
    c.fill(Path().star({0, 0}, 22, 13, 10),
           Paint::radial({0, 0}, 22, {{0, hex(0xFFC040)}, {1, hex(0xC8281A)}}));
    // The disc of radius 14 covers the star's inner corners at 13, so only the points of the
    // spikes show around it.
    c.fill(Path().circle({0, 0}, 14),
           Paint::radial({-4, 4}, 18,
                         {{0, kWhite}, {.3f, hex(0xFFD06A)}, {.7f, red}, {1, hex(0x801010)}}));
    finish(c, kLine);
    return c;
}

Canvas turret(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 100);
    const Colour base = hex(0x4A505C), body = hex(0x8A94A4), accent = hex(0xFF4A2A);
    if (variant == 2) {  // emplacement: a bunker with a sandbag rim and a heavy gun
        c.fill(Path().roundRect(-46, -36, 46, 36, 8), metal(hex(0x8A8470), -46, 46));
        // Ten bags at a spacing of 8.9 run from x = -40 to about 40. Each is 9.2 wide, so
        // neighbours overlap slightly and form an unbroken rim along the top and bottom edges.
        for (int i = 0; i < 10; ++i) {
            const float x = -40 + float(i) * 8.9f;
            c.fill(Path().ellipse({x, 31}, 4.6f, 3), hex(0xA89A70));
            c.fill(Path().ellipse({x, -31}, 4.6f, 3), hex(0x9A8C64));
        }
        c.fill(Path().roundRect(-34, -24, 34, 24, 5), darker(hex(0x8A8470), .35f));
        c.fill(Path().rect(-20, -20, 20, 20), hex(0x3A3630));
        turretHead(c, {0, 4}, 14, body, accent, 2, 0);
    } else {
        // Variant 1 takes the larger head and two barrels; 0 and any value besides 1 and 2 take
        // the smaller head with one. The octagonal base is the same for both.
        const bool big = variant == 1;
        c.fill(Path().regular({0, 0}, 44, 8, kPi / 8), metal(base, -44, 44));
        c.fill(Path().regular({0, 0}, 36, 8, kPi / 8), darker(base, .3f));
        for (int i = 0; i < 8; ++i)
            c.fill(Path().circle(polar(40, kPi / 4 * float(i)), 2), darker(base, .6f));
        turretHead(c, {0, 4}, big ? 24.f : 22.f, body, accent, big ? 2 : 1, 0);
    }
    finish(c, kLine);
    return c;
}

}  // namespace tv::art::draw
