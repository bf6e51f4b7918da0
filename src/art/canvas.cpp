/*
 * Turns outlines given in user units into anti-aliased pixels, and finally into an 8-bit image.
 * Path normalises contour directions as shapes are added; the current affine transform then
 * carries their corners to pixels, where coverage() measures how much of each pixel the shape
 * fills. composite() multiplies that coverage into the paint's alpha and blends the result into a
 * premultiplied float buffer, which fill() and glow() share. The transform in force at the moment
 * of drawing counts for both shape and gradient, so view, translate, rotate and scale must come
 * before the drawing they affect. outline() and soften() work on pixels already drawn, so they
 * follow the shapes, and toImage() comes last.
 */
#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Shoelace formula: positive when the corners run counter-clockwise with y up, negative when
// clockwise. The square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1. The modulo joins the
// last corner to the first.
float signedArea(std::span<const Vec2> pts) {
    float a = 0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const Vec2 p = pts[i], q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * .5f;
}

// Fine enough for a 300-pixel circle to stay within a fifth of a pixel.
constexpr int kCircleSegments = 72;

// The cosine and sine of every circle corner's angle, worked out once: the grounds draw thousands
// of circles, and each would otherwise call both for all 72 corners.
struct UnitCircle {
    std::array<float, kCircleSegments> cos, sin;
};
const UnitCircle& unitCircle() {
    // A function-local static is initialised exactly once even when several threads arrive
    // together, so bands drawn in parallel can share the table.
    static const UnitCircle table = [] {
        UnitCircle t{};
        for (int i = 0; i < kCircleSegments; ++i) {
            const float a = 2 * kPi * float(i) / float(kCircleSegments);
            t.cos[std::size_t(i)] = std::cos(a);
            t.sin[std::size_t(i)] = std::sin(a);
        }
        return t;
    }();
    return table;
}

// Three box passes approximate a gaussian; running sums keep it linear in the box size.
void boxBlur(std::vector<float>& v, int w, int h, int r) {
    if (r < 1) return;
    // Results gather here until a whole row or column is done, because the running sum still has
    // to subtract original values that lie behind the current position.
    std::vector<float> line(std::size_t(std::max(w, h)));
    // The divisor is the full window even at the borders, where missing samples count as zero, so
    // values fade towards the edges of the buffer.
    const float inv = 1.f / float(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float* row = &v[std::size_t(y) * std::size_t(w)];
            float sum = 0;
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < w) ? row[i] : 0;
            for (int x = 0; x < w; ++x) {
                line[std::size_t(x)] = sum * inv;
                // Slides the window on to x + 1. With r = 1 the sum at x = 0 covers -1..1; then -1
                // is skipped as outside, 2 is added, and the sum covers 0..2, as x = 1 needs.
                const int out = x - r, in = x + r + 1;
                if (out >= 0) sum -= row[out];
                if (in < w) sum += row[in];
            }
            std::copy(line.begin(), line.begin() + w, row);
        }
        for (int x = 0; x < w; ++x) {
            auto at = [&](int y) -> float& {
                return v[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            };
            float sum = 0;
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < h) ? at(i) : 0;
            for (int y = 0; y < h; ++y) {
                line[std::size_t(y)] = sum * inv;
                const int out = y - r, in = y + r + 1;
                if (out >= 0) sum -= at(out);
                if (in < h) sum += at(in);
            }
            for (int y = 0; y < h; ++y) at(y) = line[std::size_t(y)];
        }
    }
}

}  // namespace

Vec2 polar(float radius, float angle) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// ---- Paint ----

Paint Paint::linear(Vec2 from, Vec2 to, std::initializer_list<Stop> stops) {
    Paint p(Colour{});
    p.kind_ = Kind::Linear;
    p.a_ = from;
    p.b_ = to;
    // The stop array holds eight; further stops are dropped. They must be listed by rising t,
    // because sample() takes the first stop at or beyond its position.
    for (const Stop& s : stops)
        if (p.count_ < int(p.stops_.size())) p.stops_[std::size_t(p.count_++)] = s;
    // With no stops the paint keeps the default opaque black, which sample() returns when the
    // count is zero.
    if (p.count_ > 0) p.colour_ = p.stops_[0].c;
    return p;
}

Paint Paint::radial(Vec2 centre, float radius, std::initializer_list<Stop> stops) {
    return radial(centre, radius, radius, stops);
}

Paint Paint::radial(Vec2 centre, float rx, float ry, std::initializer_list<Stop> stops) {
    // Borrows linear() to copy the stops; a_ then serves as the centre.
    Paint p = linear(centre, centre, stops);
    p.kind_ = Kind::Radial;
    // at() divides by both radii, so zero and negative ones are raised to a tiny positive value.
    p.rx_ = rx > 1e-6f ? rx : 1e-6f;
    p.ry_ = ry > 1e-6f ? ry : 1e-6f;
    return p;
}

// ---- Path ----

Path& Path::add(std::span<const Vec2> pts, bool asHole) {
    // Fewer than three corners enclose no area, so such a contour is silently ignored.
    if (pts.size() < 3) return *this;
    std::vector<Vec2> c(pts.begin(), pts.end());
    const float area = signedArea(c);
    // Callers may list corners in either direction. A clockwise shape (negative area) is reversed,
    // and so is a counter-clockwise hole, which gives shapes winding +1 and holes -1 for
    // coverage() to add up.
    if ((area < 0) != asHole) std::reverse(c.begin(), c.end());
    contours_.push_back(std::move(c));
    return *this;
}

Path& Path::poly(std::span<const Vec2> pts) { return add(pts, false); }
Path& Path::hole(std::span<const Vec2> pts) { return add(pts, true); }

Path& Path::rect(float x0, float y0, float x1, float y1) {
    return poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Path& Path::roundRect(float x0, float y0, float x1, float y1, float radius) {
    // Opposite corners may come in any order; the corner centres below need x0 and y0 to be the
    // smaller ones.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // At most half the shorter side, or opposite corners would overlap: a 10 x 4 box asked for
    // radius 5 gets 2.
    radius = std::min({radius, (x1 - x0) * .5f, (y1 - y0) * .5f});
    if (radius <= 0) return rect(x0, y0, x1, y1);
    std::vector<Vec2> pts;
    const Vec2 corners[4] = {{x1 - radius, y1 - radius},
                             {x0 + radius, y1 - radius},
                             {x0 + radius, y0 + radius},
                             {x1 - radius, y0 + radius}};
    // Corner k sweeps the quarter turn from k to k + 1 right angles, so the corner list must start
    // at the top right and go counter-clockwise. The straight sides appear by themselves between
    // the last point of one corner and the first of the next.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 8; ++i)
            pts.push_back(corners[k] + polar(radius, (float(k) + float(i) / 8.f) * kPi * .5f));
    return poly(pts);
}

Path& Path::ellipse(Vec2 c, float rx, float ry, float rotation) {
    constexpr int n = kCircleSegments;
    std::vector<Vec2> pts(static_cast<std::size_t>(n));
    const float cr = std::cos(rotation), sr = std::sin(rotation);
    const UnitCircle& unit = unitCircle();
    for (int i = 0; i < n; ++i) {
        // Radii are applied before the rotation, so rx and ry lie along the ellipse's own turned
        // axes.
        const float x = rx * unit.cos[std::size_t(i)], y = ry * unit.sin[std::size_t(i)];
        pts[std::size_t(i)] = {c.x + x * cr - y * sr, c.y + x * sr + y * cr};
    }
    return poly(pts);
}

Path& Path::circle(Vec2 c, float r) { return ellipse(c, r, r); }

// The inner circle is built by hand because circle() would store it as a shape and fill it. Inside
// it the windings cancel, 1 - 1 = 0. Another shape in the same path that overlaps the opening adds
// 1 again and so fills that part.
Path& Path::ring(Vec2 c, float outer, float inner) {
    circle(c, outer);
    constexpr int n = kCircleSegments;
    std::vector<Vec2> pts(static_cast<std::size_t>(n));
    const UnitCircle& unit = unitCircle();
    for (int i = 0; i < n; ++i)
        pts[std::size_t(i)] =
            c + Vec2{inner * unit.cos[std::size_t(i)], inner * unit.sin[std::size_t(i)]};
    return hole(pts);
}

Path& Path::regular(Vec2 c, float r, int sides, float rotation) {
    std::vector<Vec2> pts;
    // The first corner lies in the direction of `rotation`, with 0 pointing along +x. Fewer than
    // three sides add nothing, since poly() ignores them.
    for (int i = 0; i < sides; ++i)
        pts.push_back(c + polar(r, rotation + 2 * kPi * float(i) / float(sides)));
    return poly(pts);
}

Path& Path::star(Vec2 c, float outer, float inner, int points, float rotation) {
    std::vector<Vec2> pts;
    // Outer and inner corners alternate at half the spacing of the points: five points give ten
    // corners, 36 degrees apart.
    for (int i = 0; i < points * 2; ++i)
        pts.push_back(c + polar(i % 2 ? inner : outer, rotation + kPi * float(i) / float(points)));
    return poly(pts);
}

Path& Path::line(Vec2 a, Vec2 b, float width) {
    const float hw = width * .5f;
    const Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // The normal is divided by the length, so a segment of no length skips its rectangle and
    // leaves just the discs, a round dot.
    if (len > 1e-6f) {
        const Vec2 n{-d.y / len * hw, d.x / len * hw};
        poly({a + n, b + n, b - n, a - n});
    }
    circle(a, hw);
    circle(b, hw);
    return *this;
}

Path& Path::polyline(std::span<const Vec2> pts, float width, bool closed) {
    const std::size_t n = pts.size();
    // A single point has no segment to draw and becomes a dot. Longer lists get round joints,
    // because neighbouring segments both put a disc on their shared point.
    if (n == 1) return circle(pts[0], width * .5f);
    for (std::size_t i = 0; i + 1 < n; ++i) line(pts[i], pts[i + 1], width);
    // With two points the closing segment would only retrace the first.
    if (closed && n > 2) line(pts[n - 1], pts[0], width);
    return *this;
}

Path& Path::arc(Vec2 c, float radius, float from, float to, float width) {
    // Steps follow the sweep at 72 to a full turn, so a half turn gets 36, and short arcs get at
    // least 4. The sweep may be negative.
    const int n = std::max(4, int(std::fabs(to - from) / (2 * kPi) * 72));
    std::vector<Vec2> pts;
    for (int i = 0; i <= n; ++i)
        pts.push_back(c + polar(radius + width * .5f, from + (to - from) * float(i) / float(n)));
    // Returns along the inner edge in reverse, so both edges form one closed outline without
    // crossing.
    for (int i = n; i >= 0; --i)
        pts.push_back(c + polar(radius - width * .5f, from + (to - from) * float(i) / float(n)));
    return poly(pts);
}

std::vector<Vec2> mirrored(std::initializer_list<Vec2> rightHalf) {
    std::vector<Vec2> pts(rightHalf.begin(), rightHalf.end());
    // Walks the right half backwards so the outline carries on up the left side. Points on the
    // axis are not doubled: (0,2), (1,0), (0,-2) gains only (-1,0) and ends with four corners.
    for (auto it = rightHalf.end(); it != rightHalf.begin();) {
        --it;
        if (std::fabs(it->x) > 1e-6f) pts.push_back({-it->x, it->y});
    }
    return pts;
}

// ---- Canvas ----

Canvas::Canvas(int width, int height) : Canvas(width, height, 0, std::max(height, 1)) {}

// At least one pixel each way and one row are kept, whatever is asked: rows 120 to 130 of a
// 100-row picture become row 99. Each initialiser uses the ones before it, so the members must
// stay declared in this order.
Canvas::Canvas(int width, int height, int rowBegin, int rowEnd)
    : w_(std::max(width, 1)),
      h_(std::max(height, 1)),
      r0_(std::clamp(rowBegin, 0, h_ - 1)),
      r1_(std::clamp(rowEnd, r0_ + 1, h_)),
      px_(std::size_t(w_) * std::size_t(r1_ - r0_) * 4, 0.f) {
    // Until view() is called one user unit is one pixel, with the origin at the bottom left and y
    // up.
    view(0, 0, float(w_), float(h_));
}

void Canvas::view(float x0, float y0, float x1, float y1) {
    // Replaces the current transform instead of adding to it. The minus sign flips y: y0 lands on
    // pixel row h_, the bottom edge, and y1 on row 0. Both spans are divisors and must not be
    // zero. The scale uses the whole picture's height, so a band lines up with its neighbours.
    const float sx = float(w_) / (x1 - x0), sy = float(h_) / (y1 - y0);
    m_ = {sx, 0, -x0 * sx, 0, -sy, float(h_) + y0 * sy};
}

// Saves the transform alone, not pixels; pop() on an empty stack leaves the transform as it is.
void Canvas::push() { stack_.push_back(m_); }
void Canvas::pop() {
    if (!stack_.empty()) {
        m_ = stack_.back();
        stack_.pop_back();
    }
}
// The step is measured in the current user units and axes, so after rotate() or scale() it goes
// along the turned and scaled axes. The other two likewise act inside the transform already set.
void Canvas::translate(Vec2 d) {
    m_.c += m_.a * d.x + m_.b * d.y;
    m_.f += m_.d * d.x + m_.e * d.y;
}
void Canvas::rotate(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    // Each new coefficient mixes two old ones, so the old matrix is copied before any is
    // overwritten.
    const Affine o = m_;
    m_.a = o.a * c + o.b * s;
    m_.b = -o.a * s + o.b * c;
    m_.d = o.d * c + o.e * s;
    m_.e = -o.d * s + o.e * c;
}
void Canvas::scale(float sx, float sy) {
    m_.a *= sx;
    m_.d *= sx;
    m_.b *= sy;
    m_.e *= sy;
}
// Square root of the area scale: stretches of 2 and 8 give 4. The determinant is negative under
// the y flip of view(), hence the absolute value.
float Canvas::pixelsPerUnit() const { return std::sqrt(std::fabs(m_.a * m_.e - m_.b * m_.d)); }

Canvas::Affine Canvas::inverse(const Affine& m) {
    const float det = m.a * m.e - m.b * m.d;
    // A transform squashed flat has no inverse; zero here sends every pixel to the user origin and
    // avoids a division by zero.
    const float id = std::fabs(det) > 1e-12f ? 1.f / det : 0.f;
    Affine r;
    r.a = m.e * id;
    r.b = -m.b * id;
    r.d = -m.d * id;
    r.e = m.a * id;
    r.c = -(r.a * m.c + r.b * m.f);
    r.f = -(r.d * m.c + r.e * m.f);
    return r;
}

Vec2 Canvas::userAt(float px, float py) const { return inverse(m_).apply({px, py}); }

// Overwrites what is there, without blending, and multiplies colour by alpha because the buffer is
// premultiplied.
void Canvas::clear(Colour c) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

// Gives the filled fraction of each pixel in a box around the shape; an empty `v` means there is
// nothing to draw. Although const, it works in the shared scratch buffers, so two threads must not
// use it on one canvas at the same time.
Canvas::Coverage Canvas::coverage(const Path& path, int margin, bool wholeHeight) const {
    // The corners in pixels first: the bounds reject a shape wholly off the canvas (grounds draw
    // each shape three times, a period apart) before any edge is built.
    std::vector<Vec2>& pts = scratch_.points;
    pts.clear();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& contour : path.contours())
        for (const Vec2& u : contour) {
            const Vec2 p = m_.apply(u);
            pts.push_back(p);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    Coverage cov;
    if (pts.empty()) return cov;
    // The margin leaves room for a blur to spread beyond the shape, while the box still ends at
    // the canvas.
    const int bx0 = std::max(0, int(std::floor(minX)) - margin),
              bx1 = std::min(w_ - 1, int(std::floor(maxX)) + margin);
    const int top = wholeHeight ? 0 : r0_, bottom = wholeHeight ? h_ - 1 : r1_ - 1;
    const int by0 = std::max(top, int(std::floor(minY)) - margin),
              by1 = std::min(bottom, int(std::floor(maxY)) + margin);
    if (bx0 > bx1 || by0 > by1) return cov;
    std::vector<CoverageEdge>& edges = scratch_.edges;
    edges.clear();
    std::size_t first = 0;
    for (const auto& contour : path.contours()) {
        const std::size_t n = contour.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 p = pts[first + i], q = pts[first + (i + 1) % n];
            // Level edges never cross a sample row between their ends, and dropping them keeps the
            // slope division below from dividing by zero.
            if (p.y == q.y) continue;
            // Every edge is stored top end first, with its original direction kept in the sign for
            // the winding count.
            if (p.y < q.y) edges.push_back({p.x, p.y, q.x, q.y, 1});
            else edges.push_back({q.x, q.y, p.x, p.y, -1});
        }
        first += n;
    }
    if (edges.empty()) return cov;
    cov.x0 = bx0;
    cov.y0 = by0;
    cov.w = bx1 - bx0 + 1;
    cov.h = by1 - by0 + 1;
    cov.v.assign(std::size_t(cov.w) * std::size_t(cov.h), 0.f);

    // Edges sorted by top so each sample row only looks at the ones that can cross it.
    std::sort(edges.begin(), edges.end(),
              [](const CoverageEdge& a, const CoverageEdge& b) { return a.y0 < b.y0; });
    // Holds pointers into `edges`, which must therefore not grow or be re-sorted from here on.
    std::vector<const CoverageEdge*>& active = scratch_.active;
    active.clear();
    std::size_t next = 0;
    std::vector<std::pair<float, int>>& xs = scratch_.xs;
    std::vector<int>& counts = scratch_.counts;
    counts.assign(std::size_t(cov.w), 0);
    // Whole pixels inside a span get their 4 samples as a step up at the span's start and down at
    // its end, summed once per row: wide shapes cost per span, not per pixel and sample row.
    std::vector<int>& steps = scratch_.steps;
    steps.assign(std::size_t(cov.w) + 1, 0);
    const int sMin = bx0 * 4, sMax = (bx1 + 1) * 4;
    // Only rows the shape itself touches are sampled; margin rows keep their zeros.
    const int ry0 = std::max(by0, int(std::floor(minY))),
              ry1 = std::min(by1, int(std::floor(maxY)));
    for (int py = ry0; py <= ry1; ++py) {
        std::fill(counts.begin(), counts.end(), 0);
        std::fill(steps.begin(), steps.end(), 0);
        bool any = false;
        for (int j = 0; j < 4; ++j) {
            // Four sample rows per pixel row, at .125, .375, .625 and .875.
            const float sy = float(py) + (float(j) + .5f) * .25f;
            while (next < edges.size() && edges[next].y0 <= sy) active.push_back(&edges[next++]);
            xs.clear();
            std::size_t keep = 0;
            for (const CoverageEdge* e : active) {
                // An edge counts from its top up to but not including its bottom, so a corner
                // shared by two stacked edges is crossed once, not twice. Sample rows only move
                // down, so a finished edge can be dropped for good.
                if (e->y1 <= sy) continue;
                active[keep++] = e;
                if (sy < e->y0) continue;
                xs.push_back({e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
            }
            active.resize(keep);
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            int winding = 0;
            float start = 0;
            for (const auto& [x, dir] : xs) {
                const int before = winding;
                winding += dir;
                // A span opens when the winding leaves zero and closes when it returns. Two
                // overlapping shapes go 0, 1, 2, 1, 0 and give one span, so the overlap is not
                // counted twice.
                if (before == 0 && winding != 0) {
                    start = x;
                } else if (before != 0 && winding == 0) {
                    // Sample columns sit at (s + .5) / 4, and rounding up finds the first one at
                    // or right of x; s1 is exclusive. A span from 1.0 to 3.5 gives s0 = 4 and s1 =
                    // 14. With the box at 0, pixel 1 gets 4 samples, pixel 2 gets 4 through the
                    // steps, and pixel 3 gets 2.
                    int s0 = int(std::ceil(start * 4 - .5f)), s1 = int(std::ceil(x * 4 - .5f));
                    s0 = std::max(s0, sMin);
                    s1 = std::min(s1, sMax);
                    if (s0 >= s1) continue;
                    any = true;
                    const int p0 = s0 >> 2, p1 = (s1 - 1) >> 2;
                    if (p0 == p1) {
                        counts[std::size_t(p0 - bx0)] += s1 - s0;
                    } else {
                        counts[std::size_t(p0 - bx0)] += 4 - (s0 & 3);
                        steps[std::size_t(p0 + 1 - bx0)] += 4;
                        steps[std::size_t(p1 - bx0)] -= 4;
                        counts[std::size_t(p1 - bx0)] += ((s1 - 1) & 3) + 1;
                    }
                }
            }
        }
        if (!any) continue;
        float* row = &cov.v[std::size_t(py - by0) * std::size_t(cov.w)];
        int inner = 0;
        for (int i = 0; i < cov.w; ++i) {
            // The running total restores the 4 samples per sample row of pixels wholly inside a
            // span. Adding the partial counts gives up to 16: 8 samples make a coverage of .5.
            inner += steps[std::size_t(i)];
            row[i] = float(std::min(counts[std::size_t(i)] + inner, 16)) * (1.f / 16.f);
        }
    }
    return cov;
}

void Canvas::composite(const Coverage& cov, const Paint& paint, float strength, Blend blend) {
    const Affine inv = inverse(m_);
    // A solid colour laid over at full coverage is the same premultiplied colour at every pixel
    // (its alpha times min(k, 1) is its alpha): worked out once, as put() would for each pixel.
    const bool flat = paint.isSolid() && blend == Blend::Over;
    const Colour solid = flat ? paint.at({}) : Colour{};
    const float fa = clampUnit(solid.a), fr = solid.r * fa, fg = solid.g * fa, fb = solid.b * fa;
    const float keep = 1 - fa;
    for (int y = 0; y < cov.h; ++y) {
        const float* row = &cov.v[std::size_t(y) * std::size_t(cov.w)];
        for (int x = 0; x < cov.w; ++x) {
            const float k = row[x] * strength;
            if (k <= 1e-4f) continue;
            const int px = cov.x0 + x, py = cov.y0 + y;
            // The shortcut writes without put(), so it needs its own bounds test: a glow's box can
            // reach rows outside the band.
            if (flat && k >= 1 && inside(px, py)) {
                float* d = at(px, py);
                d[0] = fr + d[0] * keep;
                d[1] = fg + d[1] * keep;
                d[2] = fb + d[2] * keep;
                d[3] = fa + d[3] * keep;
                continue;
            }
            // Gradients are evaluated at the pixel's centre, taken back to user units.
            Colour c = paint.isSolid() ? paint.at({})
                                       : paint.at(inv.apply({float(px) + .5f, float(py) + .5f}));
            // Strength above 1 widens the fully lit part but cannot exceed the paint's own alpha:
            // coverage .5 at strength 3 is capped at 1.
            c.a *= std::min(k, 1.f);
            put(px, py, c, blend);
        }
    }
}

void Canvas::fill(const Path& path, const Paint& paint, Blend blend) {
    const Coverage cov = coverage(path, 0);
    if (!cov.v.empty()) composite(cov, paint, 1, blend);
}

void Canvas::glow(const Path& path, const Paint& paint, float radius, float strength, Blend blend) {
    // The blur radius is converted to whole pixels, at least 1: 2 units at 10 pixels per unit give
    // 20 / 1.7, rounded to 12.
    const int r = std::max(1, int(std::lround(radius * pixelsPerUnit() / 1.7f)));
    // Three passes spread the shape by at most 3r pixels, which the margin covers. The full height
    // is needed because light from rows outside a band still reaches into it; composite() then
    // writes only the kept rows.
    Coverage cov = coverage(path, r * 3 + 1, true);
    if (cov.v.empty()) return;
    boxBlur(cov.v, cov.w, cov.h, r);
    composite(cov, paint, strength, blend);
}

void Canvas::outline(Colour c, float widthPx) {
    const int r = std::max(1, int(std::ceil(widthPx)));
    const int h = r1_ - r0_;  // the kept rows: the whole canvas unless a band
    std::vector<float> a(std::size_t(w_) * std::size_t(h)), tmp(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = std::min(1.f, px_[i * 4 + 3]);
    // Separable max filter dilates the silhouette, then one small blur keeps the edge anti-aliased.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w_; ++x) {
            float m = 0;
            for (int i = std::max(0, x - r); i <= std::min(w_ - 1, x + r); ++i)
                m = std::max(m, a[std::size_t(y) * std::size_t(w_) + std::size_t(i)]);
            tmp[std::size_t(y) * std::size_t(w_) + std::size_t(x)] = m;
        }
    // The second pass reads the finished result of the first from `tmp`, which lets it overwrite
    // `a`. Together they spread alpha over a square of 2r + 1 pixels at the cost of two lines.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w_; ++x) {
            float m = 0;
            for (int i = std::max(0, y - r); i <= std::min(h - 1, y + r); ++i)
                m = std::max(m, tmp[std::size_t(i) * std::size_t(w_) + std::size_t(x)]);
            a[std::size_t(y) * std::size_t(w_) + std::size_t(x)] = m;
        }
    boxBlur(a, w_, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w_; ++x) {
            // The gain makes up for what the blur took from the rim: .5 becomes .75, and from two
            // thirds upwards it is solid.
            const float k =
                std::min(1.f, a[std::size_t(y) * std::size_t(w_) + std::size_t(x)] * 1.5f);
            // Behind shows the colour only where the drawn pixels leave room, so opaque art is
            // untouched. `y` counts kept rows, and r0_ turns it into a picture row.
            if (k > 1e-4f) put(x, r0_ + y, withAlpha(c, c.a * k), Blend::Behind);
        }
}

void Canvas::soften(float radiusPx) {
    const int r = std::max(1, int(std::lround(radiusPx / 1.7f)));
    const int h = r1_ - r0_;
    std::vector<float> ch(std::size_t(w_) * std::size_t(h));
    // The channels can be blurred one by one because they are premultiplied: a transparent pixel
    // adds no colour of its own to its neighbours.
    for (int k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < ch.size(); ++i) ch[i] = px_[i * 4 + std::size_t(k)];
        boxBlur(ch, w_, h, r);
        for (std::size_t i = 0; i < ch.size(); ++i) px_[i * 4 + std::size_t(k)] = ch[i];
    }
}

// Works in whole pixels and ignores the current transform. Positions count from the top left of
// the whole picture for both canvases, and what falls outside the kept rows is skipped.
void Canvas::blit(const Canvas& src, int dx, int dy) {
    for (int y = src.r0_; y < src.r1_; ++y)
        for (int x = 0; x < src.w_; ++x) {
            const int tx = x + dx, ty = y + dy;
            if (!inside(tx, ty)) continue;
            const float* s = src.at(x, y);
            float* d = at(tx, ty);
            const float k = 1 - s[3];
            // The source is already premultiplied, so it is added as it is, and only the
            // destination is scaled by the remaining transparency.
            for (int i = 0; i < 4; ++i) d[i] = s[i] + d[i] * k;
        }
}

Image Canvas::toImage() const {
    Image img;
    img.width = w_;
    img.height = r1_ - r0_;
    img.rgba.resize(std::size_t(w_) * std::size_t(img.height));
    // Adding .5 rounds to the nearest step: .5 becomes 128.
    auto byte = [](float v) { return std::uint32_t(clamp01(v) * 255.f + .5f); };
    for (std::size_t i = 0; i < img.rgba.size(); ++i) {
        const float* d = &px_[i * 4];
        const float a = clamp01(d[3]);
        std::uint32_t r = 0, g = 0, b = 0;
        // Dividing by alpha brings back straight colour: .25 at alpha .5 is stored as .5. Nearly
        // transparent pixels skip the division and get black. Added light can leave a channel
        // larger than its alpha, and byte() caps that at 255.
        if (a > 1e-6f) {
            r = byte(d[0] / a);
            g = byte(d[1] / a);
            b = byte(d[2] / a);
        }
        img.rgba[i] = (r << 24) | (g << 16) | (b << 8) | byte(a);
    }
    return img;
}

}  // namespace tv::art
