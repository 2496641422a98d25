// The agent's corridor against Detour's own path corridor on the real level mesh: from
// random starts to random goals, stepping along the corners (and now and then off to the
// side, into walls), both give the same corners, positions and polygons to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "app/bootstrap.h"
#include "engine/nav/internal/agent_path.h"
#include "engine/nav/internal/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/scene_manager.h"
#include "game/progress/game_manager.h"

namespace {

std::mt19937 rng(17);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same walks every run
float frand() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }

bool sameFloats(const float* a, const float* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(float)) == 0; }

// The game with level 11's GamePlay loaded: its navigation mesh is the one the walks use.
std::unique_ptr<engine::Engine> levelEleven() {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    GameManager::Instance().CurrentLevel = 11;
    GameManager::Instance().SessionStatus = 1;
    auto& scenes = engine::SceneManager::of(*e);
    scenes.loadNow(*scenes.list().indexOf("GamePlay"));
    return e;
}

// A path between two random points of the mesh, as Detour's search finds it.
struct RandomPath {
    dtPolyRef startRef = 0, endRef = 0;
    std::array<float, 3> start{}, goal{};
    std::array<dtPolyRef, engine::detail::AgentPath::kMaxPath> polys{};
    int n = 0;
};

RandomPath randomPath(const engine::detail::NavMesh& mesh) {
    dtNavMeshQuery& query = mesh.query();
    RandomPath p;
    EXPECT_TRUE(dtStatusSucceed(query.findRandomPoint(&mesh.filter(), frand, &p.startRef, p.start.data())));
    EXPECT_TRUE(dtStatusSucceed(query.findRandomPoint(&mesh.filter(), frand, &p.endRef, p.goal.data())));
    query.findPath(p.startRef, p.endRef, p.start.data(), p.goal.data(), &mesh.filter(), p.polys.data(), &p.n,
                   engine::detail::AgentPath::kMaxPath);
    return p;
}

TEST(Corridor, WalksTheLevelExactlyAsDetoursCorridor) {
    auto e = levelEleven();
    const engine::detail::NavMesh* mesh = engine::Navigation::of(*e).mesh();
    ASSERT_NE(mesh, nullptr);
    dtNavMeshQuery& query = mesh->query();
    // Most of the level stands on flat polygons, which answer heights without a search.
    EXPECT_GT(mesh->flatPolygonCount(), mesh->polygonCount() / 2);
    constexpr int kMax = engine::detail::AgentPath::kMaxPath;

    int steps = 0, turns = 0, longest = 0, onPortal = 0;
    for (int walk = 0; walk < 150; ++walk) {
        auto [startRef, endRef, start, goal, polys, n] = randomPath(*mesh);
        if (n == 0) continue;
        if (polys[static_cast<std::size_t>(n - 1)] != endRef) {
            std::array<float, 3> near{};
            query.closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], goal.data(), near.data(), nullptr);
            goal = near;
        }
        longest = std::max(longest, n);
        // Every third walk starts right on the first portal, where the search skips it.
        if (walk % 3 == 1 && n > 1) {
            std::array<float, std::size_t{3} * 4> cross{};
            std::array<unsigned char, 4> flags{};
            std::array<dtPolyRef, 4> refs{};
            int crossings = 0;
            query.findStraightPath(start.data(), goal.data(), polys.data(), n, cross.data(), flags.data(), refs.data(),
                                   &crossings, 4, DT_STRAIGHTPATH_ALL_CROSSINGS);
            if (crossings > 2) {
                std::copy(cross.begin() + 3, cross.begin() + 6, start.begin());
                ++onPortal;
            }
        }

        dtPathCorridor theirs;
        theirs.init(kMax);
        theirs.reset(startRef, start.data());
        theirs.setCorridor(goal.data(), polys.data(), n);
        engine::detail::AgentPath ours;
        ours.reset(startRef, engine::detail::vec(start.data()));
        ours.setCorridor(engine::detail::vec(goal.data()), polys.data(), n);

        for (int step = 0; step < 400; ++step, ++steps) {
            engine::detail::Corners want;
            want.count = theirs.findCorners(want.verts.data(), want.flags.data(), want.polys.data(),
                                            engine::detail::kMaxCorners, &query, &mesh->filter());
            const engine::detail::Corners& got = ours.corners(*mesh);
            ASSERT_EQ(got.count, want.count) << "walk " << walk << " step " << step;
            ASSERT_TRUE(sameFloats(got.verts.data(), want.verts.data(), std::size_t(want.count) * 3)) << "walk " << walk << " step " << step;
            ASSERT_EQ(0, std::memcmp(got.flags.data(), want.flags.data(), std::size_t(want.count)));
            ASSERT_EQ(0, std::memcmp(got.polys.data(), want.polys.data(), sizeof(dtPolyRef) * std::size_t(want.count)));
            if (want.count > 1) ++turns;
            if (want.count == 0 || ((want.flags[0] & DT_STRAIGHTPATH_END) &&
                                    dtVdist2DSqr(want.verts.data(), theirs.getPos()) < 0.05f))
                break;

            // Towards the first corner, 0.3 m a step; every seventh step pushes sideways.
            const float* pos = theirs.getPos();
            float dx = want.verts[0] - pos[0], dz = want.verts[2] - pos[2];
            const float len = std::sqrt(dx * dx + dz * dz);
            dx = dx / len * 0.3f;
            dz = dz / len * 0.3f;
            if (step % 7 == 3) std::swap(dx, dz), dz = -dz;
            const std::array<float, 3> to{pos[0] + dx, pos[1], pos[2] + dz};
            const bool moved = theirs.movePosition(to.data(), &query, &mesh->filter());
            ASSERT_EQ(ours.movePosition(engine::detail::vec(to.data()), *mesh), moved);
            ASSERT_TRUE(sameFloats(ours.posData(), theirs.getPos(), 3)) << "walk " << walk << " step " << step;
            ASSERT_EQ(ours.polyCount(), theirs.getPathCount());
            ASSERT_EQ(ours.firstPoly(), theirs.getFirstPoly());
        }
    }
    // The walks turned corners and crossed many polygons, not only straight lines.
    EXPECT_GT(steps, 2000);
    EXPECT_GT(turns, 500);
    EXPECT_GT(longest, 10);
    EXPECT_GT(onPortal, 20);
    e.reset();
    GameManager::ResetInstanceForTests();
}

// A step that stays over the first polygon merges nothing into the corridor, unless the
// corridor comes back to that polygon further on: then Detour cuts the loop out, and so
// does the agent's corridor. Corridors that loop are made up here from real neighbours.
TEST(Corridor, AStepOverAFirstPolygonThatComesAgainCutsTheLoopAsDetourDoes) {
    auto e = levelEleven();
    const engine::detail::NavMesh* mesh = engine::Navigation::of(*e).mesh();
    ASSERT_NE(mesh, nullptr);
    dtNavMeshQuery& query = mesh->query();
    constexpr int kMax = engine::detail::AgentPath::kMaxPath;
    int cut = 0;
    for (int walk = 0; walk < 60; ++walk) {
        auto [startRef, endRef, start, goal, polys, n] = randomPath(*mesh);
        if (n < 3) continue;
        // There and back again, then on: first, second, first, second, third...
        std::array<dtPolyRef, kMax> looped{};
        looped[0] = polys[0];
        looped[1] = polys[1];
        std::copy(polys.begin(), polys.begin() + n, looped.begin() + 2);
        const int m = n + 2;
        dtPathCorridor theirs;
        theirs.init(kMax);
        theirs.reset(startRef, start.data());
        theirs.setCorridor(goal.data(), looped.data(), m);
        engine::detail::AgentPath ours;
        ours.reset(startRef, engine::detail::vec(start.data()));
        ours.setCorridor(engine::detail::vec(goal.data()), looped.data(), m);
        // A hair's step: it stays over the first polygon.
        const std::array<float, 3> to{start[0] + 1e-3f, start[1], start[2]};
        const bool moved = theirs.movePosition(to.data(), &query, &mesh->filter());
        ASSERT_EQ(ours.movePosition(engine::detail::vec(to.data()), *mesh), moved) << "walk " << walk;
        ASSERT_TRUE(sameFloats(ours.posData(), theirs.getPos(), 3)) << "walk " << walk;
        ASSERT_EQ(ours.polyCount(), theirs.getPathCount()) << "walk " << walk;
        ASSERT_EQ(ours.firstPoly(), theirs.getFirstPoly()) << "walk " << walk;
        if (theirs.getPathCount() < m) ++cut;
    }
    EXPECT_GT(cut, 10);
    e.reset();
    GameManager::ResetInstanceForTests();
}

// What the corridor's shortcuts rest on, against Detour's own answers on the level mesh:
// a point over a polygon by the outline's test is its own closest point on the polygon,
// and the stand height says "over" exactly when Detour's height query answers, with
// Detour's height.
TEST(Corridor, OutlineAndStandHeightAgreeWithDetour) {
    auto e = levelEleven();
    const engine::detail::NavMesh* mesh = engine::Navigation::of(*e).mesh();
    ASSERT_NE(mesh, nullptr);
    dtNavMeshQuery& query = mesh->query();
    int over = 0, off = 0;
    for (int i = 0; i < 3000; ++i) {
        dtPolyRef ref = 0;
        std::array<float, 3> p{};
        ASSERT_TRUE(dtStatusSucceed(query.findRandomPoint(&mesh->filter(), frand, &ref, p.data())));
        // Half the points are nudged, many of them off their polygon.
        if (i % 2) p = {p[0] + (frand() - 0.5f) * 8, p[1] + 0.3f, p[2] + (frand() - 0.5f) * 8};
        engine::detail::PolyOutline outline;
        ASSERT_TRUE(mesh->outline(ref, outline));
        const bool inside = outline.over(p.data());
        std::array<float, 3> closest{};
        ASSERT_TRUE(dtStatusSucceed(query.closestPointOnPolyBoundary(ref, p.data(), closest.data())));
        if (inside) {
            ASSERT_TRUE(sameFloats(closest.data(), p.data(), 3)) << "point " << i;
        }
        float ours = -1000, theirs = -1000;
        const bool stands = mesh->standHeight(ref, p.data(), ours);
        ASSERT_EQ(stands, dtStatusSucceed(query.getPolyHeight(ref, p.data(), &theirs))) << "point " << i;
        ASSERT_EQ(stands, inside) << "point " << i;
        ASSERT_TRUE(sameFloats(&ours, &theirs, 1)) << "point " << i;
        (inside ? over : off) += 1;
    }
    EXPECT_GT(over, 1000);
    EXPECT_GT(off, 300);
    e.reset();
    GameManager::ResetInstanceForTests();
}

}  // namespace
