// What a navigation mesh is baked from, and the key its cache file goes by.
// Internal to the navigation library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/nav/navigation.h"
#include "engine/physics/triangle_mesh.h"

namespace engine::detail {

// The world triangles of the scene's active, solid colliders that have no body and lie
// on one of the `layerMask` layers.
[[nodiscard]] TriangleMesh walkableGeometry(const Scene& scene, std::uint32_t layerMask);
// A hash of everything a bake depends on: the triangles and the settings.
[[nodiscard]] std::uint64_t bakeKey(const TriangleMesh& input, const NavBakeSettings& settings);

// Cache files hold one baked tile under its key; a file of another key, a short file or
// a damaged one reads as none (with the reason).
[[nodiscard]] std::optional<std::vector<unsigned char>> readNavCache(const std::filesystem::path& file,
                                                                     std::uint64_t key, std::string& why);
bool writeNavCache(const std::filesystem::path& file, std::uint64_t key, const std::vector<unsigned char>& data,
                   std::string& why);

}  // namespace engine::detail
