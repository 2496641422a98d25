// The Navigation system: a bake per scene load, served from the cache when the level's
// geometry and the settings are the same as last time.
#include "engine/nav/navigation.h"

#include <array>

#include <fmt/format.h>

#include "engine/core/layers.h"
#include "engine/nav/internal/nav_input.h"
#include "engine/nav/internal/nav_mesh.h"
#include "engine/nav/internal/recast_bake.h"

namespace engine {

namespace {

// Bounds both the polygons of a path and its corners.
constexpr int kMaxPathPolys = 512;

// A static inside a function is set up on first use, so layers can be registered even while other
// globals are still being constructed.
std::uint32_t& gameWalkableLayers() {
    static std::uint32_t mask = 1u << Layers::kDefault;
    return mask;
}

}  // namespace

// Adds to the mask and never removes from it. The range test keeps the shift defined, and layers
// outside the range are ignored.
void Navigation::defineWalkableLayer(int layer) {
    if (layer >= 0 && layer < Layers::kCount) gameWalkableLayers() |= 1u << layer;
}

Navigation::Navigation(Engine& engine) : engine_(engine), walkableLayers_(gameWalkableLayers()) {}
Navigation::~Navigation() = default;

bool Navigation::hasMesh() const { return mesh_ != nullptr; }
int Navigation::polygonCount() const { return mesh_ ? mesh_->polygonCount() : 0; }

void Navigation::sceneLoaded(Scene&) { bake(); }

void Navigation::sceneUnloading(Scene&) {
    mesh_.reset();
    // Agents compare this number with the one they last saw and look for their place again when it
    // differs.
    ++generation_;
}

// Tries the shipped file, then the cache, then a fresh bake, and stops at the first that yields a
// mesh. False means there is no mesh.
bool Navigation::bake() {
    // Dropped before anything can fail, so a failed bake leaves no mesh rather than the one of
    // earlier geometry. The generation moves on in either case.
    mesh_.reset();
    ++generation_;
    Scene* scene = engine_.scene();
    if (!scene) return false;
    Log& log = engine_.log();
    TriangleMesh input = detail::walkableGeometry(*scene, walkableLayers_);
    if (input.triangleCount() == 0) {
        log.print("nav: {} has no walkable geometry; agents stand still", scene->name);
        return false;
    }
    const std::uint64_t key = detail::bakeKey(input, settings);
    // Padded to 16 hex digits, so key 255 gives 00000000000000ff.navmesh.
    const std::string file = fmt::format("{:016x}.navmesh", key);
    std::string why;
    // The game ships the meshes of its own scenes (content/navmeshes, written by
    // tools/ship_navmeshes.sh), so a first launch need not bake: a shipped file is named
    // by the key of the geometry and settings it was baked from, so it is found only
    // while they are unchanged.
    if (useShippedMeshes && !engine_.config().contentDir.empty()) {
        const std::filesystem::path shipped = engine_.config().contentDir / "navmeshes" / file;
        std::error_code ec;
        // The error_code overload does not throw; a path that cannot be examined counts as absent.
        if (std::filesystem::exists(shipped, ec)) {
            if (auto data = detail::readNavCache(shipped, key, why)) mesh_ = detail::NavMesh::fromData(*data, why);
            if (mesh_) {
                log.print("nav: loaded the shipped mesh of {}: {} polygons ({})", scene->name, mesh_->polygonCount(),
                          file);
                return true;
            }
            log.print("nav: shipped mesh {} {}; not used", shipped.string(), why);
            // Without this the shipped file's reason would be reported below as a fault of the
            // cache file, even when none exists.
            why.clear();
        }
    }
    std::filesystem::path cache;
    // Without a data directory the path stays empty, which turns off both reading and writing the
    // cache.
    if (!engine_.config().dataDir.empty()) cache = engine_.config().dataDir / "navcache" / file;
    if (!cache.empty()) {
        if (auto data = detail::readNavCache(cache, key, why)) {
            mesh_ = detail::NavMesh::fromData(*data, why);
            if (mesh_) {
                log.print("nav: loaded from cache {}: {} polygons ({})", scene->name, mesh_->polygonCount(),
                          cache.filename().string());
                return true;
            }
        }
        // An empty reason means the file was simply not there, which is normal on a first bake and
        // not logged.
        if (!why.empty()) log.print("nav: cache file {} {}; baking again", cache.string(), why);
    }
    auto baked = detail::bakeNavData(input, settings, why);
    // A failed bake and a tile refused by fromData both leave mesh_ null and their reason in
    // `why`, so one test handles both.
    if (baked) mesh_ = detail::NavMesh::fromData(baked->data, why);
    if (!mesh_) {
        log.print("nav: {}: {}; agents stand still", scene->name, why);
        return false;
    }
    // Logs the cell size the bake really used, which can be coarser than the one in the settings.
    log.print("nav: baked {}: {} polygons from {} triangles, cell {}", scene->name, baked->polygons,
              input.triangleCount(), baked->cellSize);
    // A failed write is only logged: the mesh in memory works, and the next load bakes again.
    if (!cache.empty() && !detail::writeNavCache(cache, key, baked->data, why))
        log.print("nav: cannot cache the mesh: {}", why);
    return true;
}

std::optional<Vec3> Navigation::samplePosition(Vec3 point, float maxDistance) const {
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!mesh_ || !(maxDistance >= 0)) return std::nullopt;
    auto hit = mesh_->nearest(point, {maxDistance, maxDistance, maxDistance});
    // The search covers a box, whose corners reach beyond maxDistance: with 1, a point offset by
    // (1, 0, 1) is inside the box but about 1.41 away, so it is turned down here.
    if (!hit || distance(hit->point, point) > maxDistance) return std::nullopt;
    return hit->point;
}

// Returns the corners from start to end. When the goal cannot be reached, the path still succeeds
// but ends short of it, so callers who care must compare the last corner with `to`.
std::optional<std::vector<Vec3>> Navigation::findPath(Vec3 from, Vec3 to) const {
    if (!mesh_) return std::nullopt;
    // Half sizes of the search box: each end may lie up to 2 units off the mesh sideways and 4 up
    // or down.
    const Vec3 extents{2, 4, 2};
    auto start = mesh_->nearest(from, extents), end = mesh_->nearest(to, extents);
    if (!start || !end) return std::nullopt;
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    int n = 0;
    dtNavMeshQuery& q = mesh_->query();
    auto s = detail::arr(start->point), e = detail::arr(end->point);
    if (dtStatusFailed(q.findPath(start->poly, end->poly, s.data(), e.data(), &mesh_->filter(), polys.data(), &n,
                                  kMaxPathPolys)) ||
        n == 0)
        return std::nullopt;
    // A partial path ends at the point of its last polygon nearest the destination.
    std::array<float, 3> last = e;
    // The last polygon differs from the goal's exactly when the search fell short. The end must
    // then move onto that polygon, as the straight path has to finish inside the corridor.
    if (polys[static_cast<std::size_t>(n - 1)] != end->poly)
        q.closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], e.data(), last.data(), nullptr);
    // Three floats per corner, with room for as many corners as the call below is allowed to
    // write.
    std::vector<float> corners(std::size_t{kMaxPathPolys} * 3);
    int count = 0;
    // Pulls the polygon corridor tight into corner points. The two nulls decline the per-corner
    // flags and polygon references, which are not needed here.
    q.findStraightPath(s.data(), last.data(), polys.data(), n, corners.data(), nullptr, nullptr, &count, kMaxPathPolys);
    std::vector<Vec3> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(detail::vec(&corners[static_cast<std::size_t>(i) * 3]));
    return out;
}

}  // namespace engine
