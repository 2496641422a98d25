// Quaternion and vector helpers; rotation matrices follow R = Ry * Rx * Rz.
#include "engine/core/math.h"

#include <algorithm>

namespace engine {

Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
    Vec3 d = target - current;
    float len = d.length();
    // Also keeps the division below away from a zero length. From 0 towards 10 along one axis with
    // a step of 3, the result is 3.
    if (len <= maxStep || len < 1e-9f) return target;
    return current + d / len * maxStep;
}

float moveTowardsf(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

float deltaAngle(float from, float to) {
    // fmod keeps the sign of its input and stays within 360 either way, so one correction is
    // enough: from 350 to 10 gives -340, then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // Unwraps the target next to current, so the result can leave [0, 360): 350 towards 10 becomes
    // 350 towards 370.
    target = current + deltaAngle(current, target);
    float T = std::max(smoothTime, 0.0001f);
    float omega = 2 / T;
    float x = omega * dt;
    // Approximates exp(-x) with a polynomial; for x >= 0 it stays in (0, 1], so a long step decays
    // the offset instead of blowing up.
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float c = current - target;
    float t = (velocity + omega * c) * dt;
    velocity = (velocity - omega * t) * e;
    float result = target + (c + t) * e;
    if ((target - current > 0) == (result > target)) {  // past the target: stop on it
        result = target;
        velocity = 0;
    }
    return result;
}

// The axis may have any length but zero, since it is normalized here; the quaternion holds the
// sine and cosine of half the angle.
Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
    // The rightmost factor acts on a vector first, hence z, then x, then y.
    return axisAngle(Vec3::up(), d.y) * axisAngle(Vec3::right(), d.x) * axisAngle(Vec3::forward(), d.z);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to divide by, so it falls back to the identity.
    if (l < 1e-9f) return {};
    return {x / l, y / l, z / l, w / l};
}

namespace {

// Builds a quaternion from an orthonormal basis given as the matrix's columns.
Quat fromBasis(Vec3 c0, Vec3 c1, Vec3 c2) {
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    // For a rotation the trace is 4w² - 1. Each branch takes the root for a component that is well
    // away from zero, making s four times that component, so the divisions stay accurate.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;  // keep -0.0001 from reading as 360
    return d;
}

}  // namespace

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 z = forward.normalized();
    if (z.sqrLength() < 1e-12f) return {};
    Vec3 x = cross(up, z);
    // When up is parallel to forward the cross product vanishes, so another helper axis is used:
    // world up, or right if forward is itself nearly vertical.
    if (x.sqrLength() < 1e-12f) x = cross(std::fabs(z.y) < 0.9f ? Vec3::up() : Vec3::right(), z);
    x = x.normalized();
    Vec3 y = cross(z, x);
    return fromBasis(x, y, z);
}

Quat Quat::fromTo(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    if (d > 0.999999f) return {};
    // For opposite directions both the cross product and 1 + d approach zero, so a half turn about
    // some perpendicular axis is used; up replaces right when a lies along x.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
        return axisAngle(axis, 180.0f);
    }
    Vec3 c = cross(a, b);
    // The cross product has length sin θ and w is 1 + cos θ, whose ratio is tan(θ/2), so
    // normalizing gives the half-angle form without trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
    // The rotated unit axes are the columns of the rotation matrix.
    Vec3 c0 = *this * Vec3::right(), c1 = *this * Vec3::up(), c2 = *this * Vec3::forward();
    float m12 = c2.y, m02 = c2.x, m22 = c2.z, m10 = c0.y, m11 = c1.y, m00 = c0.x, m20 = c0.z;
    // Rounding can push the value just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // With x at ±90 degrees, y and z turn about the same line, so the whole turn is reported
        // as y and z is zero.
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

float angle(Quat a, Quat b) {
    // atan2 of the relative rotation's parts stays precise near zero, where acos does not.
    Quat r = a.inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // q and -q are the same rotation; the absolute w keeps the angle within 0 to 180.
    return 2.0f * std::atan2(v, std::fabs(r.w)) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b leaves its rotation unchanged but makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations would divide by a sine close to zero, so they are blended linearly
    // and renormalized.
    if (d > 0.9995f) {
        return Quat{lerpf(a.x, b.x, t), lerpf(a.y, b.y, t), lerpf(a.z, b.z, t), lerpf(a.w, b.w, t)}.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float total = angle(from, to);
    if (total < 1e-4f || total <= maxDegrees) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3.
    return slerp(from, to, maxDegrees / total);
}

}  // namespace engine
