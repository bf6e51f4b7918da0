/*
 * Turns a few measurements in view units into the canvases, gradients, filled shapes and point
 * lists that sprite drawings are built from. A drawing starts with canvasFor, layers parts onto
 * that canvas from back to front, and calls finish once its shapes are in place. The painters keep
 * no state of their own and change just the canvas they are given, so call order alone decides
 * what covers what. The point helpers return new vectors and leave their input untouched.
 */
#include "art/kit.h"

#include <algorithm>
#include <cmath>

namespace tv::art::kit {

Canvas canvasFor(int w, int h, float unitsWide) { return canvasFor(w, h, unitsWide, 0, h); }

Canvas canvasFor(int w, int h, float unitsWide, int rowBegin, int rowEnd) {
    Canvas c(w, h, rowBegin, rowEnd);
    const float hw = unitsWide * .5f, hh = halfHeight(c, unitsWide);
    c.view(-hw, -hh, hw, hh);
    return c;
}

// Units are square, so the height follows the pixel aspect: 200 by 100 pixels at 100 units wide
// gives 100 * .5 * 100 / 200 = 25. The canvas width must not be zero.
float halfHeight(const Canvas& c, float unitsWide) {
    return unitsWide * .5f * float(c.height()) / float(c.width());
}

// The brightest stop sits 28% in from x0, not at the edge, which makes a flat shape look round.
// Across [-10, 10] it falls at x = -4.4.
Paint metal(Colour base, float x0, float x1) {
    return Paint::linear({x0, 0}, {x1, 0},
                         {{0, darker(base, .25f)},
                          {.28f, lighter(base, .35f)},
                          {.5f, base},
                          {.85f, darker(base, .35f)},
                          {1, darker(base, .55f)}});
}

// The light stop lies at y0, so pass the upper edge first; swapping the two lights the metal from
// below.
Paint metalV(Colour base, float y0, float y1) {
    return Paint::linear({0, y0}, {0, y1},
                         {{0, lighter(base, .35f)}, {.45f, base}, {1, darker(base, .45f)}});
}

void glass(Canvas& c, Vec2 centre, float rx, float ry, Colour tint) {
    // The gradient starts up and left of the centre, so its radius must exceed the ellipse's. The
    // farthest rim point is about 1.46 radii from that start, inside the 1.6 used here, so the rim
    // stays just short of the darkest stop.
    c.fill(Path().ellipse(centre, rx, ry),
           Paint::radial(centre + Vec2{-rx * .3f, ry * .35f}, rx * 1.6f, ry * 1.6f,
                         {{0, lighter(tint, .75f)}, {.35f, tint}, {1, darker(tint, .7f)}}));
    c.fill(Path().ellipse(centre + Vec2{-rx * .35f, ry * .35f}, rx * .28f, ry * .3f, .3f),
           withAlpha({1, 1, 1, 1}, .85f));
}

void flame(Canvas& c, Vec2 nozzle, Vec2 dir, float width, float length, Colour hot) {
    // A quarter turn of dir, with the same length. If dir is not a unit vector, both the width and
    // the length of the flame scale with it.
    const Vec2 n{-dir.y, dir.x};
    const Vec2 tip = nozzle + dir * length;
    Path outer;
    // Full width at the nozzle, 84% of it at 35% of the length, then a point. With width 10 and
    // length 40 the shoulders lie 4.2 to each side, 14 along, and the tip at 40.
    outer.poly({nozzle + n * (width * .5f), nozzle + dir * (length * .35f) + n * (width * .42f),
                tip, nozzle + dir * (length * .35f) - n * (width * .42f),
                nozzle - n * (width * .5f)});
    // The glow goes down first so that the body and the white core stay crisp on top of it.
    c.glow(outer, hot, width * .45f, 1.f);
    c.fill(outer, Paint::linear(nozzle, tip,
                                {{0, lighter(hot, .6f)}, {.5f, hot}, {1, withAlpha(hot, 0)}}));
    Path inner;
    inner.poly(
        {nozzle + n * (width * .22f), nozzle + dir * (length * .55f), nozzle - n * (width * .22f)});
    c.fill(inner, Paint::linear(nozzle, nozzle + dir * (length * .55f),
                                {{0, {1, 1, 1, 1}}, {1, withAlpha({1, 1, 1, 1}, 0)}}));
}

void light(Canvas& c, Vec2 centre, float r, Colour colour) {
    // The additive halo reaches 2.6 radii and comes before the disc; added afterwards, it would
    // brighten the disc and wash out its colour.
    c.fill(
        Path().circle(centre, r * 2.6f),
        Paint::radial(centre, r * 2.6f, {{0, withAlpha(colour, .55f)}, {1, withAlpha(colour, 0)}}),
        Blend::Add);
    c.fill(
        Path().circle(centre, r),
        Paint::radial(centre, r, {{0, {1, 1, 1, 1}}, {.45f, lighter(colour, .4f)}, {1, colour}}));
}

void seam(Canvas& c, std::initializer_list<Vec2> pts, float width, Colour colour) {
    c.fill(Path().polyline(pts, width), colour);
}

void finish(Canvas& c, Colour outlineColour) {
    // The outline is 1/64 of the shorter side but at least 1.5, so it survives on small sprites:
    // 48 pixels would give .75 and gets 1.5, while 512 gives 8.
    c.outline(outlineColour, std::max(1.5f, float(std::min(c.width(), c.height())) / 64.f));
}

// The points keep their order, so the mirrored polygon winds the opposite way.
std::vector<Vec2> flipX(std::span<const Vec2> pts) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (const Vec2& p : pts) out.push_back({-p.x, p.y});
    return out;
}

std::vector<Vec2> offset(std::span<const Vec2> pts, Vec2 d) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (const Vec2& p : pts) out.push_back(p + d);
    return out;
}

Path shape(std::initializer_list<Vec2> pts) { return Path().poly(pts); }

// Runs from the upper right corner through the upper left, lower left and lower right, nine points
// to a quarter circle, 36 in all. Corner 0 sweeps 0 to 90 degrees, from (x1, y1 - r) to (x1 - r,
// y1). Keep r within half the shorter side, or the arc centres cross over.
std::vector<Vec2> roundRectPoints(float x0, float y0, float x1, float y1, float r) {
    std::vector<Vec2> pts;
    const Vec2 corners[4] = {
        {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 8; ++i)
            pts.push_back(corners[k] + polar(r, (float(k) + float(i) / 8.f) * kPi * .5f));
    return pts;
}

// Each pass trims the polygon against one edge and hands its result to the next. A polygon wholly
// outside ends up empty and stops the loop. A concave one cut into several pieces still comes back
// as a single outline, joined by edges along the rectangle's border.
std::vector<Vec2> clipRect(std::span<const Vec2> pts, float x0, float y0, float x1, float y1) {
    std::vector<Vec2> cur(pts.begin(), pts.end()), next;
    // Each edge of the rectangle as "inside" test and intersection on one axis.
    for (int side = 0; side < 4 && !cur.empty(); ++side) {
        auto inside = [&](Vec2 p) {
            switch (side) {
                case 0:
                    return p.x >= x0;
                case 1:
                    return p.x <= x1;
                case 2:
                    return p.y >= y0;
                default:
                    return p.y <= y1;
            }
        };
        auto cut = [&](Vec2 a, Vec2 b) {
            const float edge = side == 0 ? x0 : side == 1 ? x1 : side == 2 ? y0 : y1;
            // The divisor cannot be zero, because cut is called just for endpoints on opposite
            // sides of the edge. With x0 = 0, a.x = -2 and b.x = 6, t is 2 / 8 = .25.
            const float t = side < 2 ? (edge - a.x) / (b.x - a.x) : (edge - a.y) / (b.y - a.y);
            return lerp(a, b, t);
        };
        next.clear();
        for (std::size_t i = 0; i < cur.size(); ++i) {
            const Vec2 a = cur[i], b = cur[(i + 1) % cur.size()];
            const bool ia = inside(a), ib = inside(b);
            // The kept corner goes in before the crossing that follows it, which preserves the
            // order around the outline.
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(cut(a, b));
        }
        cur.swap(next);
    }
    return cur;
}

Path pair(std::initializer_list<Vec2> rightSide) {
    Path p;
    p.poly(rightSide);
    const std::span<const Vec2> s(rightSide.begin(), rightSide.size());
    p.poly(flipX(s));
    return p;
}

// Built facing +x, then turned. The outer half circle runs from horn to horn and the inner edge
// returns, crossing the axis at r * inner: with r = 10 and inner = .6 the middle is 4 thick.
// Larger values of inner below 1 make it thinner.
Path crescent(Vec2 centre, float r, float inner, float facing) {
    std::vector<Vec2> pts;
    const int n = 28;
    for (int i = 0; i <= n; ++i) {
        const float t = -kPi * .5f + kPi * float(i) / float(n);
        pts.push_back(polar(r, t));
    }
    // The return trip skips both end points, since the outer arc already supplies the horns.
    for (int i = n - 1; i >= 1; --i) {
        const float t = -kPi * .5f + kPi * float(i) / float(n);
        pts.push_back({r * inner * std::cos(t), r * std::sin(t) * .96f});
    }
    const float cr = std::cos(facing), sr = std::sin(facing);
    // Rotation comes before the move to centre, so the shape turns about its own origin.
    for (Vec2& p : pts) p = centre + Vec2{p.x * cr - p.y * sr, p.x * sr + p.y * cr};
    return Path().poly(pts);
}

void turretHead(Canvas& c, Vec2 at, float r, Colour body, Colour accent, int barrels, float angle) {
    // All parts below are placed around (0, 0); the matching pop keeps this shift and turn from
    // affecting later drawing.
    c.push();
    c.translate(at);
    c.rotate(angle);
    const float bw = r * .28f;
    for (int i = 0; i < barrels; ++i) {
        // Spreads the barrels evenly about the middle, .55 r apart: two barrels at r = 10 sit at
        // -2.75 and 2.75. They are drawn before the head so that its disc hides their inner ends.
        const float x = barrels == 1 ? 0.f : (float(i) - float(barrels - 1) * .5f) * r * .55f;
        c.fill(Path().rect(x - bw * .5f, -r * 1.75f, x + bw * .5f, 0),
               metal(darker(body, .2f), x - bw * .5f, x + bw * .5f));
        c.fill(Path().rect(x - bw * .65f, -r * 1.85f, x + bw * .65f, -r * 1.6f),
               darker(body, .55f));
    }
    c.fill(Path().circle({0, 0}, r),
           Paint::radial({-r * .35f, r * .35f}, r * 1.5f,
                         {{0, lighter(body, .45f)}, {.5f, body}, {1, darker(body, .5f)}}));
    c.fill(Path().ring({0, 0}, r * .98f, r * .8f), darker(body, .35f));
    c.fill(Path().circle({0, r * .1f}, r * .38f), darker(body, .3f));
    light(c, {0, r * .1f}, r * .2f, accent);
    c.pop();
}

// The halo is added first and the solid core covers its middle. The core's gradient starts .3 r up
// and left and is 1.3 r long, so the dark stop falls just inside the lower right rim.
void gem(Canvas& c, Vec2 at, float r, Colour colour) {
    c.fill(Path().circle(at, r * 2.2f),
           Paint::radial(at, r * 2.2f,
                         {{0, withAlpha(colour, .7f)},
                          {.5f, withAlpha(colour, .25f)},
                          {1, withAlpha(colour, 0)}}),
           Blend::Add);
    c.fill(Path().circle(at, r), Paint::radial(at + Vec2{-r * .3f, r * .3f}, r * 1.3f,
                                               {{0, {1, 1, 1, 1}},
                                                {.3f, lighter(colour, .5f)},
                                                {.8f, colour},
                                                {1, darker(colour, .4f)}}));
}

}  // namespace tv::art::kit
