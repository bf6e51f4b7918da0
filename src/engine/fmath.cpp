#include "engine/fmath.h"

#include <cmath>
#include <cstddef>

namespace tv::fmath {

namespace {

// Everything is worked out in double and rounded to float once, which keeps the results within
// an ulp; only +, -, *, / and exact functions (floor, fabs, fmod) are used, and those round the
// same way on every IEEE machine.
constexpr double kPi = 3.14159265358979323846;
constexpr double kPi2 = 1.57079632679489661923;
constexpr double kPi4 = 0.78539816339744830962;
constexpr double kPi8 = 0.39269908169872415481;
constexpr double kTwoPi = 6.28318530717958647693;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts: the first has 33 significant bits, so k times it is exact for k < 2^20
constexpr double kPio2Hi = 1.57079632673412561417;
constexpr double kPio2Lo = 6.07710050650619224932e-11;
constexpr double kFar = 1e6;  // beyond this, arguments are first brought into one turn
constexpr double kTanPi16 = 0.19891236737965800691;
constexpr double kTan3Pi16 = 0.66817863791929891999;
constexpr double kTanPi8 = 0.41421356237309504880;

float nan() { return std::numeric_limits<float>::quiet_NaN(); }  // one bit pattern everywhere

// Horner's rule: c[0] + c[1] z + c[2] z^2 + ...
template <std::size_t N>
double series(const double (&c)[N], double z) {
    double s = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) s = s * z + c[i];
    return s;
}

// Taylor series for |r| <= pi/4 (plus rounding), in r^2: the first left-out term is below 1e-16.
constexpr double kSinTerms[] = {1.0,
                                -1.0 / 6.0,
                                1.0 / 120.0,
                                -1.0 / 5040.0,
                                1.0 / 362880.0,
                                -1.0 / 39916800.0,
                                1.0 / 6227020800.0,
                                -1.0 / 1307674368000.0};
constexpr double kCosTerms[] = {1.0,
                                -1.0 / 2.0,
                                1.0 / 24.0,
                                -1.0 / 720.0,
                                1.0 / 40320.0,
                                -1.0 / 3628800.0,
                                1.0 / 479001600.0,
                                -1.0 / 87178291200.0,
                                1.0 / 20922789888000.0};
double sinNear(double r) { return r * series(kSinTerms, r * r); }
double cosNear(double r) { return series(kCosTerms, r * r); }

// x = k pi/2 + r with |r| <= pi/4; returns k mod 4.
int quadrant(double x, double& r) {
    if (std::fabs(x) > kFar) x = std::fmod(x, kTwoPi);
    const double k = std::floor(x * kTwoOverPi + 0.5);
    r = (x - k * kPio2Hi) - k * kPio2Lo;
    return static_cast<int>(static_cast<long long>(k) & 3);
}

// The series of atan for |t| <= tan(pi/16), in t^2: the first left-out term is below 1e-16.
constexpr double kAtanTerms[] = {1.0,         -1.0 / 3.0, 1.0 / 5.0,   -1.0 / 7.0, 1.0 / 9.0,
                                 -1.0 / 11.0, 1.0 / 13.0, -1.0 / 15.0, 1.0 / 17.0, -1.0 / 19.0};
double atanNear(double t) { return t * series(kAtanTerms, t * t); }

// atan(a) for a >= 0, infinity included: moved next to 0, pi/8 or pi/4 and the series there.
double atanPositive(double a) {
    if (a > 1.0) return kPi2 - atanPositive(1.0 / a);
    if (a <= kTanPi16) return atanNear(a);
    if (a <= kTan3Pi16) return kPi8 + atanNear((a - kTanPi8) / (1.0 + a * kTanPi8));
    return kPi4 + atanNear((a - 1.0) / (a + 1.0));
}

}  // namespace

float sin(float x) {
    if (!std::isfinite(x)) return nan();
    double r;
    switch (quadrant(x, r)) {
        case 0:
            return static_cast<float>(sinNear(r));
        case 1:
            return static_cast<float>(cosNear(r));
        case 2:
            return static_cast<float>(-sinNear(r));
        default:
            return static_cast<float>(-cosNear(r));
    }
}

float cos(float x) {
    if (!std::isfinite(x)) return nan();
    double r;
    switch (quadrant(x, r)) {
        case 0:
            return static_cast<float>(cosNear(r));
        case 1:
            return static_cast<float>(-sinNear(r));
        case 2:
            return static_cast<float>(-cosNear(r));
        default:
            return static_cast<float>(sinNear(r));
    }
}

float atan(float x) {
    if (std::isnan(x)) return nan();
    const double a = atanPositive(std::fabs(static_cast<double>(x)));
    return static_cast<float>(std::signbit(x) ? -a : a);
}

float atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return nan();
    const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
    double a;
    if (std::isinf(ay) && std::isinf(ax)) a = kPi4;
    else if (ay == 0.0) a = 0.0;  // also 0 / 0: the signs alone decide
    else a = atanPositive(ay / ax);
    if (std::signbit(x)) a = kPi - a;
    return static_cast<float>(std::signbit(y) ? -a : a);
}

}  // namespace tv::fmath
