// The navigation facility of an engine: bakes a navigation mesh from the loaded scene's
// static colliders on walkable layers when the scene loads (or takes the mesh shipped in
// the content folder, or the one cached in the data directory), and answers path and
// position queries for agents.
// Reached with Navigation::of(engine).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

namespace detail {
class NavMesh;
}

// How the mesh is cut from the level's geometry. Part of the cache key.
struct NavBakeSettings {
    float cellSize = 0.25f;     // horizontal resolution
    float cellHeight = 0.1f;    // vertical resolution: the mesh lies at most this far above the ground
    float agentHeight = 2.0f;   // clearance an agent needs
    float agentRadius = 0.5f;   // the mesh keeps this far from walls
    float agentMaxClimb = 0.45f;  // highest step an agent walks up
    float agentMaxSlope = 45.0f;  // degrees
    float regionMinSize = 8;    // cells; smaller islands are dropped
    float regionMergeSize = 20;
    float edgeMaxLength = 12;   // world units
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;  // cells
    float detailSampleMaxError = 1;  // cell heights
    int maxGridCells = 2048;    // per side; larger levels get coarser cells
};

class Navigation : public System {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The navigation of `engine`, made on first use (without a mesh until one is baked).
    [[nodiscard]] static Navigation& of(Engine& engine) { return engine.systemOrAdd<Navigation>(engine); }

    // Layers whose static colliders agents walk on, for every engine of the process
    // ("Default" always is).
    static void defineWalkableLayer(int layer);
    [[nodiscard]] std::uint32_t walkableLayers() const { return walkableLayers_; }
    void setWalkableLayers(std::uint32_t mask) { walkableLayers_ = mask; }

    NavBakeSettings settings;
    // Whether a scene's mesh may come from the meshes shipped in the content folder
    // (`navmeshes/`); off, a scene without a cached mesh bakes.
    bool useShippedMeshes = true;

    // Bakes (or loads) the mesh of the loaded scene now; false when it has no walkable
    // geometry. Scenes are baked when they load.
    bool bake();
    [[nodiscard]] bool hasMesh() const;
    // Bumped whenever the mesh changes, so agents know to find their place on it again.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    [[nodiscard]] int polygonCount() const;

    // The nearest point on the mesh within `maxDistance` (horizontally and vertically).
    [[nodiscard]] std::optional<Vec3> samplePosition(Vec3 point, float maxDistance) const;
    // The corners of the shortest walk from `from` to `to` (both ends included), or none
    // when either end is off the mesh. A destination that cannot be reached gives the
    // walk to the nearest reachable point.
    [[nodiscard]] std::optional<std::vector<Vec3>> findPath(Vec3 from, Vec3 to) const;

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

    // For agents: the baked mesh and its query object; null without a mesh.
    [[nodiscard]] detail::NavMesh* mesh() const { return mesh_.get(); }

private:
    Engine& engine_;
    std::unique_ptr<detail::NavMesh> mesh_;
    std::uint32_t walkableLayers_;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
