// The small vector rasteriser every sprite is drawn with: paths, paints, 4x4 supersampled coverage.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "art/art.h"

namespace tv::art {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Vec2 polar(float radius, float angle);

// Straight alpha, every channel 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};
constexpr Colour hex(std::uint32_t rgb, float a = 1) {
    return {float((rgb >> 16) & 0xFF) / 255.f, float((rgb >> 8) & 0xFF) / 255.f,
            float(rgb & 0xFF) / 255.f, a};
}
inline Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
inline Colour lighter(Colour c, float t) { return mix(c, {1, 1, 1, c.a}, t); }  // towards white
inline Colour darker(Colour c, float t) { return mix(c, {0, 0, 0, c.a}, t); }   // towards black
inline Colour withAlpha(Colour c, float a) { return {c.r, c.g, c.b, a}; }

struct Stop {
    float t;
    Colour c;
};

// What a shape is filled with: a colour or a gradient, evaluated in user coordinates.
class Paint {
public:
    Paint(Colour c) : colour_(c) {}  // NOLINT(google-explicit-constructor): colours are paints
    static Paint linear(Vec2 from, Vec2 to, std::initializer_list<Stop> stops);
    static Paint radial(Vec2 centre, float radius, std::initializer_list<Stop> stops);
    static Paint radial(Vec2 centre, float rx, float ry, std::initializer_list<Stop> stops);
    Colour at(Vec2 p) const;
    bool isSolid() const { return kind_ == Kind::Solid; }

private:
    enum class Kind : std::uint8_t { Solid, Linear, Radial };
    Colour sample(float t) const;
    Kind kind_ = Kind::Solid;
    Colour colour_;
    Vec2 a_, b_;
    float rx_ = 1, ry_ = 1;
    std::array<Stop, 8> stops_{};
    int count_ = 0;
};

enum class Blend : std::uint8_t { Over, Add, Behind, Erase };

// Closed contours filled with the non-zero rule. Shapes are stored counter-clockwise and holes
// clockwise, so overlapping shapes in one path form a union and holes cut through.
class Path {
public:
    Path& poly(std::span<const Vec2> pts);
    Path& poly(std::initializer_list<Vec2> pts) {
        return poly(std::span<const Vec2>(pts.begin(), pts.size()));
    }
    Path& hole(std::span<const Vec2> pts);
    Path& hole(std::initializer_list<Vec2> pts) {
        return hole(std::span<const Vec2>(pts.begin(), pts.size()));
    }
    Path& rect(float x0, float y0, float x1, float y1);
    Path& roundRect(float x0, float y0, float x1, float y1, float radius);
    Path& circle(Vec2 c, float r);
    Path& ellipse(Vec2 c, float rx, float ry, float rotation = 0);
    Path& ring(Vec2 c, float outer, float inner);
    Path& regular(Vec2 c, float r, int sides, float rotation = 0);
    Path& star(Vec2 c, float outer, float inner, int points, float rotation = 0);
    Path& line(Vec2 a, Vec2 b, float width);  // round caps
    Path& polyline(std::span<const Vec2> pts, float width, bool closed = false);
    Path& polyline(std::initializer_list<Vec2> pts, float width, bool closed = false) {
        return polyline(std::span<const Vec2>(pts.begin(), pts.size()), width, closed);
    }
    Path& arc(Vec2 c, float radius, float from, float to, float width);  // thick arc, butt ends
    bool empty() const { return contours_.empty(); }
    const std::vector<std::vector<Vec2>>& contours() const { return contours_; }

private:
    Path& add(std::span<const Vec2> pts, bool asHole);
    std::vector<std::vector<Vec2>> contours_;
};

// Left-right symmetric outline from its right half, listed from the top (on the axis) downwards.
std::vector<Vec2> mirrored(std::initializer_list<Vec2> rightHalf);

class Canvas {
public:
    Canvas(int width, int height);
    // A band of a width x height picture: only the rows [rowBegin, rowEnd) are kept and drawn, and
    // they come out exactly as the same rows of the whole picture for everything but the blurs
    // (outline, soften), which need the whole canvas.
    Canvas(int width, int height, int rowBegin, int rowEnd);
    int width() const { return w_; }
    int height() const { return h_; }  // of the whole picture, a band's too
    int rowBegin() const { return r0_; }
    int rowEnd() const { return r1_; }

    // Maps the user rectangle [x0,x1] x [y0,y1] (y up) onto the whole image.
    void view(float x0, float y0, float x1, float y1);
    void push();
    void pop();
    void translate(Vec2 d);
    void rotate(float radians);
    void scale(float sx, float sy);
    float pixelsPerUnit() const;

    void clear(Colour c);
    void fill(const Path& path, const Paint& paint, Blend blend = Blend::Over);
    // Soft light around a shape: its coverage blurred by `radius` user units.
    void glow(const Path& path, const Paint& paint, float radius, float strength = 1,
              Blend blend = Blend::Add);
    // A ring of `widthPx` pixels behind everything drawn so far: the arcade outline.
    void outline(Colour c, float widthPx);
    // Blurs the whole canvas by a few pixels (soft clouds, smoke).
    void soften(float radiusPx);

    // Per-pixel painting for grounds: f(user point, x, y) -> straight colour, composited over.
    template <class F>
    void shade(F&& f) {
        const Affine inv = inverse(m_);
        for (int y = r0_; y < r1_; ++y)
            for (int x = 0; x < w_; ++x)
                put(x, y, f(inv.apply({float(x) + .5f, float(y) + .5f}), x, y), Blend::Over);
    }
    // Re-colours every drawn pixel: f(current straight colour, user point) -> colour; alpha is
    // kept.
    template <class F>
    void recolour(F&& f) {
        const Affine inv = inverse(m_);
        for (int y = r0_; y < r1_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Colour cur = get(x, y);
                if (cur.a <= 0) continue;
                Colour n = f(cur, inv.apply({float(x) + .5f, float(y) + .5f}));
                n.a = cur.a;
                set(x, y, n);
            }
    }
    void set(int x, int y, Colour straight);
    void put(int x, int y, Colour c, Blend blend);
    Colour get(int x, int y) const;  // straight alpha
    void blit(const Canvas& src, int dx, int dy);
    Image toImage() const;  // the kept rows
    Vec2 userAt(float px, float py) const;

    struct Affine {
        float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;  // px = a x + b y + c, py = d x + e y + f
        Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
    };
    // Pixel to user coordinates, made once for loops that ask userAt for many pixels.
    Affine userMap() const { return inverse(m_); }

private:
    static Affine inverse(const Affine& m);
    struct Coverage {
        int x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<float> v;  // 0..1 per pixel of the box
    };
    // Rows outside a band are left empty unless `wholeHeight` (a blur reads across rows).
    Coverage coverage(const Path& path, int margin, bool wholeHeight = false) const;
    float* at(int x, int y) {
        return &px_[(std::size_t(y - r0_) * std::size_t(w_) + std::size_t(x)) * 4];
    }
    const float* at(int x, int y) const {
        return &px_[(std::size_t(y - r0_) * std::size_t(w_) + std::size_t(x)) * 4];
    }
    bool inside(int x, int y) const { return x >= 0 && y >= r0_ && x < w_ && y < r1_; }
    struct CoverageEdge {
        float x0, y0, x1, y1;
        int dir;
    };
    // Working memory of coverage(), kept between fills: a ground fills thousands of small shapes.
    struct Scratch {
        std::vector<Vec2> points;
        std::vector<CoverageEdge> edges;
        std::vector<const CoverageEdge*> active;
        std::vector<std::pair<float, int>> xs;
        std::vector<int> counts, steps;
    };
    mutable Scratch scratch_;
    void composite(const Coverage& cov, const Paint& paint, float strength, Blend blend);

    int w_, h_;
    int r0_, r1_;            // the kept rows
    std::vector<float> px_;  // premultiplied RGBA
    Affine m_;
    std::vector<Affine> stack_;
};

// Inline: composite() evaluates the paint at every pixel of a gradient fill.
inline Colour Paint::sample(float t) const {
    if (count_ == 0) return colour_;
    if (t <= stops_[0].t) return stops_[0].c;
    for (int i = 1; i < count_; ++i) {
        const Stop& s1 = stops_[std::size_t(i)];
        if (t <= s1.t) {
            const Stop& s0 = stops_[std::size_t(i - 1)];
            const float span = s1.t - s0.t;
            return mix(s0.c, s1.c, span > 1e-6f ? (t - s0.t) / span : 1.f);
        }
    }
    return stops_[std::size_t(count_ - 1)].c;
}

inline Colour Paint::at(Vec2 p) const {
    switch (kind_) {
        case Kind::Solid:
            return colour_;
        case Kind::Linear: {
            const Vec2 d = b_ - a_;
            const float len2 = d.x * d.x + d.y * d.y;
            const float t = len2 > 1e-12f ? ((p.x - a_.x) * d.x + (p.y - a_.y) * d.y) / len2 : 0.f;
            return sample(t);
        }
        case Kind::Radial: {
            const float dx = (p.x - a_.x) / rx_, dy = (p.y - a_.y) / ry_;
            return sample(std::sqrt(dx * dx + dy * dy));
        }
    }
    return colour_;
}

// Inline: the per-pixel loops (shade, recolour, composite) call these for every pixel.
inline float clampUnit(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

inline void Canvas::set(int x, int y, Colour c) {
    if (!inside(x, y)) return;
    float* d = at(x, y);
    const float a = clampUnit(c.a);
    d[0] = c.r * a;
    d[1] = c.g * a;
    d[2] = c.b * a;
    d[3] = a;
}

inline void Canvas::put(int x, int y, Colour c, Blend blend) {
    if (!inside(x, y)) return;
    float* d = at(x, y);
    const float a = clampUnit(c.a);
    const float sr = c.r * a, sg = c.g * a, sb = c.b * a;
    switch (blend) {
        case Blend::Over: {
            const float k = 1 - a;
            d[0] = sr + d[0] * k;
            d[1] = sg + d[1] * k;
            d[2] = sb + d[2] * k;
            d[3] = a + d[3] * k;
            break;
        }
        case Blend::Add:
            d[0] += sr;
            d[1] += sg;
            d[2] += sb;
            d[3] += a * (1 - d[3]);
            break;
        case Blend::Behind: {
            const float k = 1 - d[3];
            d[0] += sr * k;
            d[1] += sg * k;
            d[2] += sb * k;
            d[3] += a * k;
            break;
        }
        case Blend::Erase:
            for (int i = 0; i < 4; ++i) d[i] *= 1 - a;
            break;
    }
}

inline Colour Canvas::get(int x, int y) const {
    if (!inside(x, y)) return {0, 0, 0, 0};
    const float* d = at(x, y);
    if (d[3] <= 1e-6f) return {0, 0, 0, 0};
    return {std::min(1.f, d[0] / d[3]), std::min(1.f, d[1] / d[3]), std::min(1.f, d[2] / d[3]),
            std::min(1.f, d[3])};
}

}  // namespace tv::art
