#include "platform/sdl/texture_rect.h"

#include <algorithm>
#include <cmath>

namespace tv::sdl {

namespace {

struct Span {
    float s0, s1;  // along the quad, 0..1
    float a0, a1;  // along the picture, 0..1 within one repeat
};

// Offsets computed as 1 - h - v*h land a rounding error off the cell edge; treat those as on it.
float snap(float t) {
    const float r = std::round(t);
    return std::fabs(t - r) < 1e-5f ? r : t;
}

// Splits t(s) = start + s * extent, s in 0..1, at whole numbers of t.
std::size_t spans(float start, float extent, std::array<Span, kMaxSpansPerAxis>& out) {
    if (!std::isfinite(start) || !std::isfinite(extent)) {
        out[0] = {0, 1, 0, 1};
        return 1;
    }
    const float end = start + extent;
    const float lo = snap(std::min(start, end)), hi = snap(std::max(start, end));
    if (!(hi - lo > 1e-6f)) {
        // a window without width shows one column (or row) of the picture
        const float a = start - std::floor(start);
        out[0] = {0, 1, a, a};
        return 1;
    }
    const float kLo = std::floor(lo), kHi = std::ceil(hi);
    const int cells = static_cast<int>(kHi - kLo);
    if (cells > static_cast<int>(kMaxSpansPerAxis)) {
        // too many repeats to draw piece by piece: show the picture once across the quad
        out[0] = extent > 0 ? Span{0, 1, 0, 1} : Span{0, 1, 1, 0};
        return 1;
    }
    std::size_t n = 0;
    for (int c = 0; c < cells; ++c) {
        const float k = kLo + static_cast<float>(c);
        const float a = std::max(lo, k), b = std::min(hi, k + 1);
        if (!(b - a > 1e-6f)) continue;
        const float sa = std::clamp((a - start) / extent, 0.0f, 1.0f);
        const float sb = std::clamp((b - start) / extent, 0.0f, 1.0f);
        out[n++] = sb < sa ? Span{sb, sa, b - k, a - k} : Span{sa, sb, a - k, b - k};
    }
    std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
              [](const Span& x, const Span& y) { return x.s0 < y.s0; });
    return n;
}

}  // namespace

TexturePieces texturePieces(Vec2 offset, Vec2 scale) {
    std::array<Span, kMaxSpansPerAxis> xs{}, ys{};
    const std::size_t nx = spans(offset.x, scale.x, xs);
    // v is measured from the bottom: the top edge of the quad shows v = offset + scale
    const std::size_t ny = spans(offset.y + scale.y, -scale.y, ys);
    TexturePieces out;
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i) {
            TexturePiece& p = out.piece[out.count++];
            p.x0 = xs[i].s0;
            p.x1 = xs[i].s1;
            p.u0 = xs[i].a0;
            p.u1 = xs[i].a1;
            p.y0 = ys[j].s0;
            p.y1 = ys[j].s1;
            p.v0 = 1.0f - ys[j].a0;
            p.v1 = 1.0f - ys[j].a1;
        }
    return out;
}

SourceRect sourceRect(Vec2 offset, Vec2 scale, int width, int height) {
    const TexturePieces ps = texturePieces(offset, scale);
    const TexturePiece& p = ps.piece[0];
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return {std::min(p.u0, p.u1) * w, std::min(p.v0, p.v1) * h, std::fabs(p.u1 - p.u0) * w,
            std::fabs(p.v1 - p.v0) * h};
}

}  // namespace tv::sdl
