// The core's own sine, cosine and arc tangents: within an ulp of the exact values where play
// uses them, and the C library's answers for zeros, infinities and NaN.
#include "engine/fmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tv {
namespace {

// How many floats lie between `got` and the exact value `want`, in units of the last place.
double ulps(float got, double want) {
    const float near = static_cast<float>(want);
    const double ulp =
        std::nextafter(std::fabs(near), std::numeric_limits<float>::infinity()) - std::fabs(near);
    return std::fabs(static_cast<double>(got) - want) / std::max(ulp, 1e-45);
}

TEST(CoreMath, SineAndCosineStayWithinAnUlpAcrossPlayAngles) {
    // every angle a rule turns by: degrees as radians, a shot's heading, hours of warning blinks
    double worstSin = 0, worstCos = 0;
    float atSin = 0, atCos = 0;
    for (int i = -200000; i <= 200000; ++i) {
        for (const float x : {static_cast<float>(i) * 0.000731f, static_cast<float>(i) * 2.5f}) {
            const double s = ulps(fmath::sin(x), std::sin(static_cast<double>(x)));
            const double c = ulps(fmath::cos(x), std::cos(static_cast<double>(x)));
            if (s > worstSin) worstSin = s, atSin = x;
            if (c > worstCos) worstCos = c, atCos = x;
        }
    }
    EXPECT_LE(worstSin, 1.0) << "sin(" << atSin << ")";
    EXPECT_LE(worstCos, 1.0) << "cos(" << atCos << ")";
}

TEST(CoreMath, ArcTangentsStayWithinAnUlpInEveryQuadrant) {
    double worst = 0;
    float atY = 0, atX = 0;
    for (int i = -300; i <= 300; ++i)
        for (int j = -300; j <= 300; ++j) {
            // steps that are not round numbers, from 1e-3 to a few hundred units
            const float y = static_cast<float>(i) * 0.731f * (i % 7 == 0 ? 0.001f : 1.0f);
            const float x = static_cast<float>(j) * 1.37f * (j % 5 == 0 ? 0.001f : 1.0f);
            const double e = ulps(fmath::atan2(y, x),
                                  std::atan2(static_cast<double>(y), static_cast<double>(x)));
            if (e > worst) worst = e, atY = y, atX = x;
            if (x != 0) {
                const float r = y / x;
                EXPECT_LE(ulps(fmath::atan(r), std::atan(static_cast<double>(r))), 1.0)
                    << "atan(" << r << ")";
            }
        }
    EXPECT_LE(worst, 1.0) << "atan2(" << atY << ", " << atX << ")";
}

TEST(CoreMath, EdgeValuesAnswerAsTheCLibraryDoes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float y, x;
    };
    // signed zeros and infinities in all four quadrants
    for (const Case c : {Case{0.f, 0.f}, Case{-0.f, 0.f}, Case{0.f, -0.f}, Case{-0.f, -0.f},
                         Case{1.f, 0.f}, Case{-1.f, -0.f}, Case{0.f, -3.f}, Case{-0.f, -3.f},
                         Case{inf, 1.f}, Case{-inf, -1.f}, Case{2.f, inf}, Case{2.f, -inf},
                         Case{-2.f, -inf}, Case{inf, inf}, Case{inf, -inf}, Case{-inf, -inf}}) {
        const float got = fmath::atan2(c.y, c.x), want = std::atan2(c.y, c.x);
        EXPECT_EQ(got, want) << "atan2(" << c.y << ", " << c.x << ")";
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << "atan2(" << c.y << ", " << c.x << ")";
    }
    EXPECT_EQ(fmath::atan(inf), std::atan(inf));
    EXPECT_EQ(fmath::atan(-inf), std::atan(-inf));
    EXPECT_TRUE(std::signbit(fmath::atan(-0.f)));
    EXPECT_TRUE(std::signbit(fmath::sin(-0.f)));
    EXPECT_EQ(fmath::cos(0.f), 1.f);
    // not a number, and one bit pattern of it, so a state hash of it is the same everywhere
    for (const float bad : {inf, -inf, nan}) {
        const float results[] = {fmath::sin(bad), fmath::cos(bad), fmath::atan2(nan, bad),
                                 fmath::atan2(bad, nan)};
        for (const float r : results) {
            std::uint32_t bits, quiet;
            const float q = std::numeric_limits<float>::quiet_NaN();
            std::memcpy(&bits, &r, 4);
            std::memcpy(&quiet, &q, 4);
            EXPECT_EQ(bits, quiet);
        }
    }
    EXPECT_TRUE(std::isnan(fmath::atan(nan)));
    // far arguments stay bounded
    for (const float far : {1e7f, -3e9f, 1e30f, std::numeric_limits<float>::max()}) {
        EXPECT_LE(std::fabs(fmath::sin(far)), 1.f) << far;
        EXPECT_LE(std::fabs(fmath::cos(far)), 1.f) << far;
    }
}

}  // namespace
}  // namespace tv
