/*
 * Hashes integer lattice points into repeatable values, blends them into smooth noise, and sums
 * octaves of that noise. fbm calls valueNoise, which gets its four surrounding corners from
 * hash01. Nothing is stored between calls, so equal arguments give equal results.
 */
#include "art/noise.h"

#include <cmath>

namespace tv::art {

float hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    h *= 0x27D4EB2Fu;
    h ^= h >> 16;
    // A float holds the remaining 24 bits exactly, so the result stays below 1.
    return float(h >> 8) * (1.f / 16777216.f);
}

float valueNoise(float x, float y, int periodY, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx);
    int iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    int iy1 = iy + 1;
    if (periodY > 0) {
        // one division instead of four: this is the hottest loop of the grounds
        iy %= periodY;
        // The remainder keeps the sign of iy: with period 4, row -1 gives -1 and must become 3.
        if (iy < 0) iy += periodY;
        iy1 = iy + 1 == periodY ? 0 : iy + 1;
    }
    const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const float c = hash01(ix, iy1, seed), d = hash01(ix + 1, iy1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fbm(float x, float y, int octaves, int periodY, std::uint32_t seed) {
    float sum = 0, amp = .5f, norm = 0, f = 1;
    for (int i = 0; i < octaves; ++i) {
        // The period grows with the frequency, so octaves repeat together: period 4 becomes 16
        // cells at f = 4.
        sum += amp * valueNoise(x * f, y * f, periodY > 0 ? periodY * int(f) : 0,
                                seed + std::uint32_t(i) * 101u);
        norm += amp;
        amp *= .5f;
        f *= 2;
    }
    return sum / norm;
}

}  // namespace tv::art
