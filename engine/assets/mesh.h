// Triangle meshes: the built-in primitives ("box", "sphere", "cylinder", "capsule",
// "plane") generated at unit size, and mesh assets. Shared by drawing and collision.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace engine {

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<Color> colors;           // per vertex (a model's material colours), or none
    // The texture a model's material samples: drawn when the renderer's own material
    // brings none.
    std::shared_ptr<Texture> texture;
    Vec3 boundsMin{}, boundsMax{};

    void computeBounds();
    // Gives back what the arrays reserved while they grew: a model's meshes stay for the
    // whole run, and their slack was a third of their size.
    void shrinkToFit();
};

// Unit primitives centred on the origin: box 1x1x1, sphere diameter 1, cylinder and
// capsule height 2 diameter 1 along y, plane 10x10 facing +y. Null for another name.
[[nodiscard]] std::shared_ptr<const Mesh> primitiveMesh(std::string_view name);

}  // namespace engine
