// The core's own sine, cosine and arc tangents: plain IEEE arithmetic, so every platform and
// compiler gets the same bits (libm differs between the desktop's and the browser's C library,
// and even between processors where it picks FMA code paths at run time).
#pragma once

#include <cfloat>
#include <limits>

// Bit-for-bit play across platforms also needs floats evaluated at their own precision (no x87
// excess precision); the build turns off floating-point contraction (-ffp-contract=off).
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the core needs IEEE-754 floats");
static_assert(FLT_EVAL_METHOD == 0, "the core needs floats evaluated at their own precision");

namespace tv::fmath {

// Radians in; within an ulp of the exact value for |x| below 1e6, bounded and the same
// everywhere beyond. NaN and infinities give NaN.
float sin(float x);
float cos(float x);
// Radians out: atan in [-pi/2, pi/2]; atan2 in [-pi, pi] with the C library's signs for zeros
// and infinities.
float atan(float x);
float atan2(float y, float x);

}  // namespace tv::fmath
