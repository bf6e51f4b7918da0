// Deterministic randomness for the art: a seeded generator and value noise that can repeat in y.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv::art {

// splitmix64: tiny, fast and the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint32_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return std::uint32_t((z ^ (z >> 31)) >> 32);
    }
    float unit() { return float(next() >> 8) * (1.f / 16777216.f); }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return n > 0 ? int(next() % std::uint32_t(n)) : 0; }

private:
    std::uint64_t s_;
};

// Defined here so the grounds' sample loops inline them: they run a million times a picture.
inline float hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    h *= 0x27D4EB2Fu;
    h ^= h >> 16;
    return float(h >> 8) * (1.f / 16777216.f);
}

// Smooth value noise in [0, 1]. With periodY > 0 the lattice wraps every periodY cells in y, so the
// noise repeats exactly every periodY units of its input.
// The lattice rows above and below y (wrapped every periodY cells when periodY > 0) and the
// smoothed blend between them; valueNoise and the row-cached noise share it, so both give the same
// bits.
struct LatticeRow {
    int iy, iy1;
    float ty;
};
inline LatticeRow latticeRow(float y, int periodY) {
    const float fy = std::floor(y);
    LatticeRow r{int(fy), 0, y - fy};
    r.ty = r.ty * r.ty * (3 - 2 * r.ty);
    r.iy1 = r.iy + 1;
    if (periodY > 0) {
        // one division instead of four: this is the hottest loop of the grounds
        r.iy %= periodY;
        if (r.iy < 0) r.iy += periodY;
        r.iy1 = r.iy + 1 == periodY ? 0 : r.iy + 1;
    }
    return r;
}

inline float valueNoise(float x, float y, int periodY, std::uint32_t seed) {
    const float fx = std::floor(x);
    const int ix = int(fx);
    float tx = x - fx;
    tx = tx * tx * (3 - 2 * tx);
    const auto [iy, iy1, ty] = latticeRow(y, periodY);
    const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const float c = hash01(ix, iy1, seed), d = hash01(ix + 1, iy1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Sum of octaves, each twice the frequency of the last; stays periodic with the same period.
inline float fbm(float x, float y, int octaves, int periodY, std::uint32_t seed) {
    float sum = 0, amp = .5f, norm = 0, f = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x * f, y * f, periodY > 0 ? periodY * int(f) : 0,
                                seed + std::uint32_t(i) * 101u);
        norm += amp;
        amp *= .5f;
        f *= 2;
    }
    return sum / norm;
}

// fbm() for many points in a row, with the same values: each octave keeps the lattice corners and
// the wrapped row of the last point, so neighbouring points share them and a point only hashes the
// corners it has newly crossed into; and where the points of a row lie at the same x as those of
// the row before (a grid of samples), their cells and blends across x are reused too. For the
// grounds' fields, evaluated over every few pixels; up to 8 octaves.
class FbmSampler {
public:
    FbmSampler(int octaves, int periodY, std::uint32_t seed)
        : octaves_(octaves < kMaxOctaves ? octaves : kMaxOctaves), periodY_(periodY), seed_(seed) {}

    float operator()(float x, float y) {
        if (!rowKnown_ || !(y == rowY_)) {
            rowKnown_ = true;
            rowY_ = y;
            column_ = 0;
        }
        if (column_ == columns_.size()) columns_.emplace_back();
        Column& col = columns_[column_++];
        if (!col.known || !(col.x == x)) {
            float f = 1;
            for (int i = 0; i < octaves_; ++i) {
                const float xf = x * f;
                const float fx = std::floor(xf);
                float tx = xf - fx;
                col.ix[i] = int(fx);
                col.tx[i] = tx * tx * (3 - 2 * tx);
                f *= 2;
            }
            col.known = true;
            col.x = x;
        }
        float sum = 0, amp = .5f, norm = 0, f = 1;
        for (int i = 0; i < octaves_; ++i) {
            sum +=
                amp * octave(state_[i], col.ix[i], col.tx[i], y * f,
                             periodY_ > 0 ? periodY_ * int(f) : 0, seed_ + std::uint32_t(i) * 101u);
            norm += amp;
            amp *= .5f;
            f *= 2;
        }
        return sum / norm;
    }

private:
    static constexpr int kMaxOctaves = 8;
    struct Octave {
        bool rowKnown = false, cornersKnown = false;
        float y = 0, ty = 0;
        int iy = 0, iy1 = 0, ix = 0;
        float a = 0, b = 0, c = 0, d = 0;
    };
    struct Column {
        bool known = false;
        float x = 0;
        int ix[kMaxOctaves] = {};
        float tx[kMaxOctaves] = {};  // already smoothed
    };

    // valueNoise(x, y, periodY, seed), step for step, given x's cell and smoothed blend.
    static float octave(Octave& o, int ix, float tx, float y, int periodY, std::uint32_t seed) {
        if (!o.rowKnown || !(y == o.y)) {
            const auto [iy, iy1, ty] = latticeRow(y, periodY);
            if (!o.rowKnown || iy != o.iy || iy1 != o.iy1) o.cornersKnown = false;
            o.rowKnown = true;
            o.y = y;
            o.ty = ty;
            o.iy = iy;
            o.iy1 = iy1;
        }
        if (!o.cornersKnown || ix != o.ix) {
            if (o.cornersKnown && ix == o.ix + 1) {
                o.a = o.b;
                o.c = o.d;
            } else {
                o.a = hash01(ix, o.iy, seed);
                o.c = hash01(ix, o.iy1, seed);
            }
            o.b = hash01(ix + 1, o.iy, seed);
            o.d = hash01(ix + 1, o.iy1, seed);
            o.ix = ix;
            o.cornersKnown = true;
        }
        const float top = o.a + (o.b - o.a) * tx, bottom = o.c + (o.d - o.c) * tx;
        return top + (bottom - top) * o.ty;
    }

    int octaves_, periodY_;
    std::uint32_t seed_;
    Octave state_[kMaxOctaves];
    bool rowKnown_ = false;
    float rowY_ = 0;
    std::size_t column_ = 0;
    std::vector<Column> columns_;
};

}  // namespace tv::art
