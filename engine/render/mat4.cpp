// Matrix construction and products for the renderer and the camera maths.
#include "engine/render/mat4.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

// Builds column-major matrices and applies them to column vectors, so in a * b the factor b acts
// first. The builders list their numbers column by column: each group of four is one column, not a
// row. worldMatrix multiplies trs results up the parent chain, and the transform functions read
// rows back through at().
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Mat4 Mat4::trs(Vec3 p, Quat q, Vec3 s) {
    Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    Mat4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    return r;
}

Mat4 Mat4::perspective(float fov, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fov * kDeg2Rad * 0.5f);
    Mat4 r;
    // The lone 1 copies view depth into w for GL's later divide. With n = 1 and f = 3, depth 1
    // gives (2 - 3) / 1 = -1 and depth 3 gives (6 - 3) / 3 = 1.
    r.m = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2 * f * n / (f - n), 0};
    return r;
}

Mat4 Mat4::orthographic(float hx, float hy, float n, float f) {
    Mat4 r;
    r.m = {1 / hx, 0, 0, 0, 0, 1 / hy, 0, 0, 0, 0, 2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1};
    return r;
}

Mat4 Mat4::view(Vec3 p, Quat q) {
    Quat inv = q.inverse();
    Vec3 x = inv * Vec3::right(), y = inv * Vec3::up(), z = inv * Vec3::forward();
    // The eye's offset must be turned too, because the matrix adds its translation after rotating.
    Vec3 t = inv * (-p);
    Mat4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    return r;
}

Mat4 worldMatrix(const Transform& t) {
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    const Transform* parent = t.parent();
    // The recursion ends at the root, whose local matrix is already its world matrix.
    return parent ? worldMatrix(*parent) * local : local;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    auto v = transform4(p);
    return {v[0], v[1], v[2]};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

std::array<float, 4> Mat4::transform4(Vec3 p) const {
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row)
        r[static_cast<std::size_t>(row)] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    return r;
}

}  // namespace engine
