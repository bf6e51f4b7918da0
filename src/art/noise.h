// Deterministic randomness for the art: a seeded generator and value noise that can repeat in y.
#pragma once

#include <cstdint>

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

float hash01(int x, int y, std::uint32_t seed);
// Smooth value noise in [0, 1]. With periodY > 0 the lattice wraps every periodY cells in y, so the
// noise repeats exactly every periodY units of its input.
float valueNoise(float x, float y, int periodY, std::uint32_t seed);
// Sum of octaves, each twice the frequency of the last; stays periodic with the same period.
float fbm(float x, float y, int octaves, int periodY, std::uint32_t seed);

}  // namespace tv::art
