/*
 * Builds a quaternion from a direction by way of an orthonormal basis, and reads a rotation back
 * as an angle in the x-y plane.
 */
#include "engine/math.h"

namespace tv {

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const float fl = length(forward);
    if (fl == 0.0f) return identity();
    const Vec3 f = forward * (1.0f / fl);
    Vec3 r = cross(up, f);
    float rl = length(r);
    if (rl == 0.0f) {
        // forward parallel to up: pick any right axis perpendicular to forward
        r = cross(Vec3{0, 0, 1}, f);
        rl = length(r);
        // Still zero when forward lies along z too, so x is sure to be perpendicular.
        if (rl == 0.0f) r = Vec3{1, 0, 0}, rl = 1.0f;
    }
    r = r * (1.0f / rl);
    const Vec3 u = cross(f, r);
    // rotation matrix columns: r (x axis), u (y axis), f (z axis)
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    Quat q;
    const float trace = m00 + m11 + m22;
    // Each branch divides by four times a component that is not near zero. Forward (0, 0, -1) with
    // the default up has diagonal -1, 1, -1, so the third branch gets s = 4 and y = 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q;
}

float Quat::zDegrees() const {
    const Vec3 xAxis = rotate({1, 0, 0});
    float deg = fmath::atan2(xAxis.y, xAxis.x) * 57.29578f;
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 rounds to exactly 360 in single precision.
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
}

}  // namespace tv
