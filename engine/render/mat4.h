// A 4x4 float matrix, column-major as GL takes it, for camera, model and light
// transforms. Left-handed: a view looks along +z, and depth grows away from the eye.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/math.h"

namespace engine {

class Transform;

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Where row `row` of column `col` sits in `m`.
    [[nodiscard]] static constexpr std::size_t index(int row, int col) {
        return static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row);
    }

    [[nodiscard]] static Mat4 identity() { return {}; }
    // Translation * rotation * scale.
    [[nodiscard]] static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
    // Vertical field of view in degrees; maps depth near..far to GL's -1..1.
    [[nodiscard]] static Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip);
    // A box of half-widths halfX, halfY and depth near..far, for the light's shadow view.
    [[nodiscard]] static Mat4 orthographic(float halfX, float halfY, float nearClip, float farClip);
    // World to view space of an eye at `position` turned by `rotation` (no scale).
    [[nodiscard]] static Mat4 view(Vec3 position, Quat rotation);

    [[nodiscard]] float& at(int row, int col) { return m[index(row, col)]; }
    [[nodiscard]] float at(int row, int col) const { return m[index(row, col)]; }
    [[nodiscard]] Vec3 transformPoint(Vec3 p) const;       // w = 1, no divide
    [[nodiscard]] Vec3 transformDirection(Vec3 d) const;   // w = 0
    // The full product with (p, 1): x, y, z and w.
    [[nodiscard]] std::array<float, 4> transform4(Vec3 p) const;
    [[nodiscard]] const float* data() const { return m.data(); }

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

// The local-to-world matrix of a transform, through every parent (so a rotated child of
// a non-uniformly scaled parent shears as it should).
[[nodiscard]] Mat4 worldMatrix(const Transform& transform);

}  // namespace engine
