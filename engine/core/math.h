// Small vector, quaternion and colour types for the engine and the game. Left-handed,
// y up; Euler angles in degrees applied about z, then x, then y.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    friend constexpr bool operator==(Vec3, Vec3) = default;

    [[nodiscard]] float sqrLength() const { return x * x + y * y + z * z; }
    [[nodiscard]] float length() const { return std::sqrt(sqrLength()); }
    [[nodiscard]] Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
};

[[nodiscard]] constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[nodiscard]] constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[nodiscard]] constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
[[nodiscard]] inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
[[nodiscard]] constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
[[nodiscard]] Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {}; }
    // Degrees, applied about z, then x, then y.
    [[nodiscard]] static Quat euler(Vec3 degrees);
    [[nodiscard]] static Quat axisAngle(Vec3 axis, float degrees);
    // The rotation whose forward is `forward` and whose up leans towards `up`.
    [[nodiscard]] static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // The shortest rotation taking direction `from` to direction `to`.
    [[nodiscard]] static Quat fromTo(Vec3 from, Vec3 to);

    [[nodiscard]] Vec3 eulerAngles() const;  // each in [0, 360)
    [[nodiscard]] Quat inverse() const { return {-x, -y, -z, w}; }
    [[nodiscard]] Quat normalized() const;

    // Inline: poses are composed and points turned many times a frame.
    friend constexpr Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend constexpr Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * q.w + cross(u, t);
    }
    friend constexpr bool operator==(Quat, Quat) = default;
};

[[nodiscard]] float angle(Quat a, Quat b);  // degrees between two rotations
[[nodiscard]] Quat slerp(Quat a, Quat b, float t);
[[nodiscard]] Quat rotateTowards(Quat from, Quat to, float maxDegrees);

// Bit for bit, unlike ==: -0 differs from 0 and a NaN equals its exact twin. What caches of
// derived values compare, so that a cached answer is the one the inputs would give.
[[nodiscard]] inline bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
[[nodiscard]] inline bool sameBits(Vec3 a, Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }
[[nodiscard]] inline bool sameBits(Quat a, Quat b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    friend constexpr bool operator==(Color, Color) = default;
};

[[nodiscard]] constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
[[nodiscard]] constexpr float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] constexpr float lerpf(float a, float b, float t) { return a + (b - a) * t; }
[[nodiscard]] float moveTowardsf(float current, float target, float maxStep);
// Degrees wrapped into (-180, 180].
[[nodiscard]] float deltaAngle(float from, float to);
// The critically damped smoothing of an angle in degrees towards `target`, the shorter
// way round (the target is first taken to within 180 degrees of `current`), never past
// it; `velocity` carries the rate from one call to the next. `smoothTime` is roughly the
// time to get there (at least 0.0001 s), `dt` this step.
[[nodiscard]] float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
