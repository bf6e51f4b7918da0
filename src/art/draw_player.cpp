// The player's fighter and its forms, its shots, the enemy shots and the pickups.
#include <cmath>

#include "art/draw.h"
#include "art/kit.h"

namespace tv::art::draw {

namespace {

using namespace kit;

// Paints the fighter, its shots, the enemy shots and the pickups, each on a fresh canvas measured
// in small units instead of pixels. Shapes are laid down from back to front, so the order of the
// calls decides what covers what, and glows mostly go under the fill they surround. A Look holds
// the colours and the wing form of one fighter; fighter picks it, paints the companions, then the
// body, and closes with the outline colour. fighterAt paints the body alone onto a canvas the
// caller has already placed and scaled. Nothing is kept between calls.
struct Look {
    Colour hull, wing, accent, canopy, flame, line;
    bool forwardSwept;
};

// The values follow the field order of Look: hull, wing, accent, canopy, flame, line, then the
// sweep flag. Six of them share one type, so reordering the fields would swap colours without an
// error.
constexpr Look kStandard{hex(0xE6ECF6), hex(0x2F66E8), hex(0xFF4436), hex(0x3AD6FF),
                         hex(0xFFA030), hex(0x0A1030), false};
constexpr Look kVariant{hex(0x48505E), hex(0xE5462F), hex(0xFFD23A), hex(0x9CFF6A),
                        hex(0x5AC8FF), hex(0x140A08), true};

// The fighter in units where it spans about 100 across and 100 up, nose up, centred.
void fighterBody(Canvas& c, const Look& k) {
    // The flames go down first so that the hull and the nozzles, painted later, cover their roots.
    flame(c, {-5, -42}, {0, -1}, 6.5f, 11, k.flame);
    flame(c, {5, -42}, {0, -1}, 6.5f, 11, k.flame);

    // Only the right-hand points are listed. The inner ones, at x 8 to 10, lie under the hull,
    // which is painted afterwards and hides the join.
    const Path wings = k.forwardSwept
                           ? pair({{8, 4}, {36, -10}, {46, -6}, {45, -14}, {38, -24}, {10, -28}})
                           : pair({{8, 16}, {40, -16}, {46, -27}, {42, -31}, {24, -30}, {9, -26}});
    // The gradient spans the standard wing, y 16 to -31. The forward-swept wing starts at y 4, so
    // it begins about a quarter of the way into the shading.
    c.fill(wings,
           Paint::linear({0, 16}, {0, -31},
                         {{0, lighter(k.wing, .3f)}, {.6f, k.wing}, {1, darker(k.wing, .4f)}}));
    // The tips reuse outer corners of the wing, such as (46, -6) or (46, -27). If the wing outline
    // moves, these must move with it or the accent will stick out.
    const Path tips = k.forwardSwept ? pair({{36, -10}, {46, -6}, {45, -14}, {40, -20}, {35, -14}})
                                     : pair({{36, -9}, {40, -16}, {46, -27}, {43, -28}, {34, -14}});
    c.fill(tips, k.accent);
    seam(c, {{12, 0}, {30, -20}}, .9f, darker(k.wing, .5f));
    seam(c, {{-12, 0}, {-30, -20}}, .9f, darker(k.wing, .5f));

    const Path fins = pair({{6, -18}, {16, -31}, {18, -43}, {13, -43}, {7, -37}});
    c.fill(fins, metal(darker(k.wing, .15f), -18, 18));
    const Path canards = pair({{8, 26}, {17, 17}, {17, 13}, {8, 15}});
    c.fill(canards, darker(k.wing, .1f));

    // Half an outline from nose to tail, with the nose on the axis. Its widest point is 10, which
    // is also the span given to the metal shading below.
    const std::vector<Vec2> hull =
        mirrored({{0, 48}, {4, 40}, {7, 26}, {9, 6}, {10, -20}, {9, -36}, {7, -42}});
    c.fill(Path().poly(hull), metal(k.hull, -10, 10));
    c.fill(shape({{0, 48}, {2.2f, 42}, {0, 38}, {-2.2f, 42}}), k.accent);
    c.fill(pair({{9.2f, 2}, {12, 0}, {12, -12}, {9.6f, -14}}), darker(k.hull, .7f));
    c.fill(Path().rect(-8, -45, -2.5f, -41).rect(2.5f, -45, 8, -41), darker(k.hull, .65f));
    c.fill(Path().rect(-1.2f, -30, 1.2f, 4), withAlpha(k.accent, .9f));
    seam(c, {{-7, -6}, {7, -6}}, .8f, darker(k.hull, .45f));
    seam(c, {{-8, -26}, {8, -26}}, .8f, darker(k.hull, .45f));
    glass(c, {0, 20}, 4.2f, 9.5f, k.canopy);

    light(c, {-44, -28}, 1.6f, hex(0xFF3030));
    light(c, {44, -28}, 1.6f, hex(0x30FF60));
}

// Facing is an angle in radians, and the gem sits 12.5 units from the centre in that direction.
// The left wingman at x -64 gets pi, which puts its gem at -76.5, away from the fighter.
void crescentWingman(Canvas& c, Vec2 at, float facing) {
    const Colour gold = hex(0xFFC53A);
    const Path p = crescent(at, 19, .4f, facing);
    c.glow(p, hex(0xFFB020), 4, .7f);
    // The highlight is offset up and to the left whatever the facing, so both wingmen seem lit
    // from the same side.
    c.fill(p, Paint::radial(at + Vec2{-5, 6}, 26,
                            {{0, lighter(gold, .6f)}, {.55f, gold}, {1, darker(gold, .5f)}}));
    c.fill(crescent(at, 14, .6f, facing), withAlpha(darker(gold, .35f), .8f));
    gem(c, at + polar(12.5f, facing), 3, hex(0xFF5A2A));
}

// Everything is placed relative to the given point. The barrel and the flame come before the hull,
// which covers their inner ends: the barrel runs from 14 to 26 above the centre and the nose ends
// at 20, so only the muzzle shows.
void sidePod(Canvas& c, Vec2 at) {
    const Colour body = hex(0x36C46A);
    c.fill(Path().rect(at.x - 1.3f, at.y + 14, at.x + 1.3f, at.y + 26),
           metal(hex(0x9AA4B4), at.x - 1.3f, at.x + 1.3f));
    flame(c, at + Vec2{0, -21}, {0, -1}, 5, 9, hex(0x6AFFB0));
    const std::vector<Vec2> hull =
        offset(mirrored({{0, 20}, {4, 16}, {6.5f, 6}, {6.5f, -14}, {4.5f, -21}}), at);
    c.fill(Path().poly(hull), metal(body, at.x - 6.5f, at.x + 6.5f));
    c.fill(Path().rect(at.x - 6.6f, at.y - 4, at.x + 6.6f, at.y - 1), darker(body, .55f));
    gem(c, at + Vec2{0, 8}, 2.4f, hex(0xC8FF5A));
}

}  // namespace

// Adds neither companions nor an outline, so variants 1 and 2 look like 0 here. The caller sets
// the transform beforehand and finishes the whole picture itself, as the title does.
void fighterAt(Canvas& c, int variant) { fighterBody(c, variant == 3 ? kVariant : kStandard); }

Canvas fighter(int w, int h, int variant) {
    // The units grow with the pixel width, so the fighter keeps its pixel size in a wider picture:
    // 128 pixels give 100 units and 256 give 200. The crescents reach 64 + 19 = 83 units from the
    // middle and therefore need the wider canvas.
    Canvas c = canvasFor(w, h, 100.f * float(w) / 128.f);
    const Look& look = variant == 3 ? kVariant : kStandard;
    if (variant == 1) {
        crescentWingman(c, {-64, -4}, kPi);
        crescentWingman(c, {64, -4}, 0);
    } else if (variant == 2) {
        sidePod(c, {-58, -6});
        sidePod(c, {58, -6});
    }
    // The body comes after the companions, so their glow falls behind its wings.
    fighterBody(c, look);
    finish(c, look.line);
    return c;
}

// The fighter's hit core: a bright ring as large as its contact circle (0.6 of the 0.8 half
// width) around a white dot, so the player sees exactly what can be hit.
Canvas hitbox(int w, int h, int) {
    // The canvas is 40 units wide, half of it 20, so the contact circle has a radius of 0.6 / 0.8
    // * 20 = 15. The white ring from 13.5 to 15.5 lies across it; these radii must change if the
    // contact circle does.
    Canvas c = canvasFor(w, h, 40);
    const Colour pink = hex(0xFF3A8C);
    c.glow(Path().ring({0, 0}, 16.f, 13.f), pink, 3, 1.2f);
    c.fill(Path().ring({0, 0}, 16.5f, 14.5f), withAlpha(hex(0x1A0010), .85f));
    // Covers the inner part of the dark ring, leaving a dark rim from 15.5 to 16.5.
    c.fill(Path().ring({0, 0}, 15.5f, 13.5f), kWhite);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * .5f * float(i) + kPi * .25f;
        c.fill(Path().line(polar(17, a), polar(19.5f, a), 2.f), lighter(pink, .5f));
    }
    c.fill(Path().circle({0, 0}, 7),
           Paint::radial({0, 0}, 7, {{0, withAlpha(pink, .8f)}, {1, withAlpha(pink, 0)}}),
           Blend::Add);
    c.fill(Path().circle({0, 0}, 4),
           Paint::radial({0, 0}, 4,
                         {{0, {1, 1, 1, 1}}, {.6f, {1, 1, 1, 1}}, {1, lighter(pink, .3f)}}));
    return c;
}

// Variant 2 is the bomb and 0 the short bolt; any other number gives the lance. Bolt and lance
// take their length from the canvas height.
Canvas shot(int w, int h, int variant) {
    const Colour cyan = hex(0x38E8FF), deep = hex(0x1A8CFF);
    if (variant == 2) {  // bomb: a plasma orb with an orbit ring
        Canvas c = canvasFor(w, h, 50);
        c.glow(Path().circle({0, 0}, 14), deep, 5, 1.1f);
        c.fill(Path().circle({0, 0}, 14),
               Paint::radial(
                   {-3, 3}, 17,
                   {{0, {1, 1, 1, 1}}, {.35f, lighter(cyan, .5f)}, {.75f, cyan}, {1, deep}}));
        c.fill(Path().ring({0, 0}, 20.5f, 19), withAlpha(lighter(cyan, .4f), .9f));
        c.fill(Path().star({0, 0}, 23, 2.2f, 4, .4f), withAlpha({1, 1, 1, 1}, .85f), Blend::Add);
        c.fill(Path().circle({-4, 5}, 3.5f), withAlpha({1, 1, 1, 1}, .9f));
        return c;
    }
    Canvas c = canvasFor(w, h, 25);
    // Leaves 3 units at each end for the glow. A canvas four times as tall as wide has a half
    // height of 50, so top is 47.
    const float top = halfHeight(c, 25) - 3;
    if (variant == 0) {
        const Path body = Path().line({0, -top + 7}, {0, top - 5}, 9);
        c.glow(body, cyan, 4, 1.3f);
        c.fill(body, Paint::linear(
                         {-4.5f, 0}, {4.5f, 0},
                         {{0, deep}, {.3f, cyan}, {.5f, {1, 1, 1, 1}}, {.7f, cyan}, {1, deep}}));
        // The white core stops 5 units short of the body at the tail but only 1 at the head, which
        // makes the bolt look hottest in front.
        c.fill(Path().line({0, -top + 12}, {0, top - 6}, 3.4f), kWhite);
        return c;
    }
    const Path lance = Path().poly(
        {{0, top}, {5, top - 16}, {4, -top + 6}, {0, -top}, {-4, -top + 6}, {-5, top - 16}});
    c.glow(lance, hex(0x4A7CFF), 4, 1.2f);
    c.fill(lance,
           Paint::linear({-5, 0}, {5, 0},
                         {{0, deep}, {.35f, cyan}, {.5f, {1, 1, 1, 1}}, {.65f, cyan}, {1, deep}}));
    // The spacing is fixed and does not follow the height. The last band lies 102 below the tip,
    // so it falls on the lance only when top is above 51; with top at 97 the bands sit at 67, 43,
    // 19 and -5.
    for (int i = 0; i < 4; ++i) {
        const float y = top - 30 - float(i) * 24;
        c.fill(Path().ellipse({0, y}, 6.5f, 2.2f), withAlpha(lighter(cyan, .6f), .9f), Blend::Add);
    }
    c.fill(Path().poly({{0, top - 2},
                        {1.6f, top - 16},
                        {1.2f, -top + 10},
                        {-1.2f, -top + 10},
                        {-1.6f, top - 16}}),
           kWhite);
    return c;
}

// Enemy shots read on every ground: a white-hot core, a hot magenta (or orange) band, a dark
// rim that separates them from bright ground and a soft glow that lifts them off dark ground.
// They are round or drop-shaped and warm, where the fighter's are long, thin and cyan.
Canvas enemyShot(int w, int h, int variant) {
    const Colour magenta = hex(0xFF1FB4), pink = hex(0xFF8AE6), orange = hex(0xFF7A1A),
                 rim = hex(0x2A0320), white{1, 1, 1, 1};
    if (variant == 1) {  // fast drop, points down the screen
        Canvas c = canvasFor(w, h, 40);
        const float hh = halfHeight(c, 40);
        // Traces a half circle from right to left over the head, then the left side down to the
        // tail point and the right side back up. The width falls with the square of the remaining
        // length, so halfway down only a quarter of r is left.
        auto drop = [&](float r, float tail) {
            std::vector<Vec2> pts;
            for (int i = 0; i <= 24; ++i)
                pts.push_back(Vec2{0, hh - 18} + polar(r, kPi * float(i) / 24.f));
            for (int i = 1; i < 12; ++i) {  // the sides narrow to the tail
                const float f = float(i) / 12.f;
                pts.push_back({-r * (1 - f) * (1 - f), hh - 18 - f * tail});
            }
            pts.push_back({0, hh - 18 - tail});
            for (int i = 11; i >= 1; --i) {
                const float f = float(i) / 12.f;
                pts.push_back({r * (1 - f) * (1 - f), hh - 18 - f * tail});
            }
            return Path().poly(pts);
        };
        // The dark shape ends 4 units above the lower edge and the orange one 12, so the rim is
        // thicker at the tail than at the sides. The inner tail length, 2 * hh - 30, must stay
        // positive.
        c.glow(drop(14.5f, 2 * hh - 22), orange, 3.5f, 2.2f);
        c.fill(drop(14.5f, 2 * hh - 22), rim);
        c.fill(drop(11.f, 2 * hh - 30),
               Paint::linear({0, hh}, {0, -hh},
                             {{0, lighter(orange, .6f)}, {.35f, orange}, {1, hex(0xC8300A)}}));
        c.fill(Path().ellipse({0, hh - 19}, 5.5f, 7.5f), white);
        return c;
    }
    const bool big = variant == 2;
    Canvas c = canvasFor(w, h, 40);
    const float r = 16.f, band = r - 4.5f;
    const Colour deep = big ? hex(0x8A1AFF) : hex(0xC0007A);
    c.glow(Path().circle({0, 0}, r), big ? hex(0xB42AFF) : magenta, 3.5f, 2.4f);
    // The spikes go under the dark disc, which has radius 16, so only their tips out to 19.5
    // remain visible.
    if (big)
        c.fill(Path().star({0, 0}, r + 3.5f, r - 1, 10),
               Paint::radial({0, 0}, r + 3.5f, {{0, pink}, {1, deep}}));
    c.fill(Path().circle({0, 0}, r), rim);
    c.fill(Path().circle({0, 0}, band),
           Paint::radial({0, 0}, band,
                         {{0, white}, {.5f, white}, {.68f, pink}, {.88f, magenta}, {1, deep}}));
    return c;
}

// The first two icons repeat the companions' shapes, but the numbers are one apart: pickup 0 shows
// the crescent of fighter variant 1, and pickup 1 the pods of variant 2.
Canvas pickup(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 50);
    const Colour frame = variant == 0   ? hex(0xFFC53A)
                         : variant == 1 ? hex(0x4AE07A)
                                        : hex(0x4AA8FF);
    const Path hexagon = Path().regular({0, 0}, 21, 6, kPi / 6);
    c.glow(hexagon, frame, 4, .9f);
    c.fill(hexagon, Paint::radial({-5, 7}, 28,
                                  {{0, withAlpha(lighter(frame, .25f), .95f)},
                                   {.6f, darker(frame, .45f)},
                                   {1, darker(frame, .75f)}}));
    // Uses the same starting angle as the hexagon. At the sides the line reaches 19.5 * 0.866 +
    // 1.3 = 18.2, which is where the hexagon of radius 21 ends.
    std::vector<Vec2> rim;
    for (int i = 0; i < 6; ++i) rim.push_back(polar(19.5f, kPi / 6 + kPi / 3 * float(i)));
    c.fill(Path().polyline(rim, 2.6f, true), lighter(frame, .5f));
    if (variant == 0) {
        const Path moon = crescent({2, 0}, 12, .4f, 0);
        c.fill(moon, Paint::radial({0, 5}, 16,
                                   {{0, {1, 1, 1, 1}}, {.5f, hex(0xFFE08A)}, {1, hex(0xE09A20)}}));
    } else if (variant == 1) {
        for (float x : {-6.5f, 6.5f}) {
            const std::vector<Vec2> pod =
                offset(mirrored({{0, 12}, {3, 9}, {4, 2}, {4, -9}, {2.5f, -12}}), {x, 0});
            c.fill(Path().poly(pod),
                   Paint::linear({x - 4, 0}, {x + 4, 0}, {{0, {1, 1, 1, 1}}, {1, hex(0x7AF0A0)}}));
        }
    } else {
        c.fill(Path().poly({{0, 13}, {9, 0}, {0, -13}, {-9, 0}}),
               Paint::linear({-9, 13}, {9, -13},
                             {{0, {1, 1, 1, 1}}, {.5f, hex(0xA8DCFF)}, {1, hex(0x3A7CFF)}}));
    }
    finish(c, darker(frame, .85f));
    return c;
}

}  // namespace tv::art::draw
