// The view box of a view-projection as six planes, and a bounding sphere of a renderer,
// so the renderer skips what lies wholly outside the camera's or the sun's view.
// Internal to the GL backend.
#pragma once

#include <array>
#include <cmath>
#include <utility>

#include "engine/render/mat4.h"
#include "engine/render/mesh_renderer.h"

namespace engine::gl {

// The six planes of a view-projection's box, to drop what lies wholly outside it.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sign = -1; sign <= 1; sign += 2) {
                auto& p = planes[static_cast<std::size_t>(i) * 2 + (sign > 0 ? 1 : 0)];
                for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = m.at(3, c) + static_cast<float>(sign) * m.at(i, c);
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : p) v /= len;
            }
    }
    [[nodiscard]] bool sees(Vec3 centre, float radius) const {
        for (const auto& p : planes)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
};

// A sphere around a renderer's mesh in world space.
inline std::pair<Vec3, float> boundsOf(const MeshRenderer& r, const Mat4& model) {
    const Mesh& m = *r.mesh;
    Vec3 centre = model.transformPoint((m.boundsMin + m.boundsMax) * 0.5f);
    Vec3 half = (m.boundsMax - m.boundsMin) * 0.5f;
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, Vec3{model.at(0, c), model.at(1, c), model.at(2, c)}.length());
    return {centre, half.length() * scale};
}

}  // namespace engine::gl
