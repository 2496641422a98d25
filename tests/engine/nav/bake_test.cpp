// The bake rasterizes the level a band of rows at a time and drops the spans no agent can
// reach, so its scratch stays small; the mesh must not depend on that: any band height
// gives the same Detour tile, byte for byte, as one band over the whole grid with every
// span kept.
#include "engine/nav/internal/nav_input.h"
#include "engine/nav/internal/recast_bake.h"
#include "nav_fixture.h"

namespace {

using nav_test::scene;
using nav_test::World;

// Steps, a ramp, a raised deck with a room under it, a tilted slab, walls at odd angles
// and a gap: ledges, climbs and overhangs that cross band boundaries wherever they fall;
// wall tops too narrow to stand on, a sea wall far off whose rows hold nothing else, and
// a shelf too narrow to stand on between the floor and a high bridge above both.
const char* kUneven = R"(
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 36]}]},
    {"name": "Step1", "position": [-10, 0.15, 4], "components": [{"type": "BoxCollider", "size": [6, 0.3, 6]}]},
    {"name": "Step2", "position": [-10, 0.45, 5], "components": [{"type": "BoxCollider", "size": [4, 0.3, 4]}]},
    {"name": "Ramp", "position": [8, 1, -6], "rotation": [20, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 0.4, 10]}]},
    {"name": "Deck", "position": [8, 2.9, 4], "components": [{"type": "BoxCollider", "size": [8, 0.4, 8]}]},
    {"name": "Slab", "position": [-4, 0.6, -10], "rotation": [0, 30, 12], "components": [{"type": "BoxCollider", "size": [7, 0.3, 5]}]},
    {"name": "WallA", "position": [0, 1, 8], "rotation": [0, 37, 0], "components": [{"type": "BoxCollider", "size": [12, 2, 0.6]}]},
    {"name": "WallB", "position": [-14, 1, -4], "rotation": [0, -61, 0], "components": [{"type": "BoxCollider", "size": [9, 2, 0.4]}]},
    {"name": "Pillar", "position": [3, 1.5, 13], "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]},
    {"name": "Island", "position": [16, -0.2, 16], "components": [{"type": "BoxCollider", "size": [5, 1, 5]}]},
    {"name": "SeaWall", "position": [0, 0.8, -40], "components": [{"type": "BoxCollider", "size": [40, 1.6, 0.8]}]},
    {"name": "Groyne", "position": [-19.6, 0.8, -29], "components": [{"type": "BoxCollider", "size": [0.8, 1.6, 22]}]},
    {"name": "Bridge", "position": [-6, 6, 12], "rotation": [0, 15, 0], "components": [{"type": "BoxCollider", "size": [9, 0.4, 7]}]},
    {"name": "Shelf", "position": [-6, 1.1, 12], "rotation": [0, 15, 0], "components": [{"type": "BoxCollider", "size": [8, 0.2, 0.7]}]})";

struct Grid {
    const char* name;
    float cellSize;  // a cell that is no power of two puts band edges at inexact positions
};

class Bands : public ::testing::TestWithParam<Grid> {};

TEST_P(Bands, AnyBandHeightBakesTheSameTile) {
    World w(scene(kUneven));
    engine::NavBakeSettings settings = w.nav->settings;
    settings.cellSize = GetParam().cellSize;
    const engine::TriangleMesh input = engine::detail::walkableGeometry(*w.engine.scene(), w.nav->walkableLayers());
    std::string why;
    auto whole = engine::detail::bakeNavData(input, settings, why, 1 << 20, false);
    ASSERT_TRUE(whole) << why;
    EXPECT_GT(whole->polygons, 10);
    for (int rows : {1, 2, 5, 16, 33, 0, 1 << 20}) {
        auto banded = engine::detail::bakeNavData(input, settings, why, rows);
        ASSERT_TRUE(banded) << rows << " rows: " << why;
        EXPECT_EQ(banded->polygons, whole->polygons) << rows << " rows";
        EXPECT_TRUE(banded->data == whole->data) << rows << " rows: a different tile";
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, Bands,
                         ::testing::Values(Grid{"quarter", 0.25f}, Grid{"odd", 0.3f}, Grid{"fine", 0.13f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A causeway just wider than an agent keeps a strip whose distances to its edges are all
// short, beside a wall too thin to stand on: the largest distance could have been one of
// the dropped spans', so the bake keeps every span there; the tile is the same.
TEST(Bands, ANarrowCausewayBesideAThinWallBakesAsWithEverySpan) {
    World w(scene(R"(
        {"name": "Causeway", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [1.6, 1, 30]}]},
        {"name": "Wall", "position": [4, 0.5, 0], "components": [{"type": "BoxCollider", "size": [0.5, 3, 30]}]})"));
    const engine::TriangleMesh input = engine::detail::walkableGeometry(*w.engine.scene(), w.nav->walkableLayers());
    std::string why;
    auto every = engine::detail::bakeNavData(input, w.nav->settings, why, 0, false);
    ASSERT_TRUE(every) << why;
    auto dropping = engine::detail::bakeNavData(input, w.nav->settings, why);
    ASSERT_TRUE(dropping) << why;
    EXPECT_TRUE(dropping->data == every->data);
}

TEST(Bands, ALevelTooSmallForAnAgentStillSaysSo) {
    World w(scene(R"({"name": "Post", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [0.6, 1, 0.6]}]})"));
    const engine::TriangleMesh input = engine::detail::walkableGeometry(*w.engine.scene(), w.nav->walkableLayers());
    std::string why;
    EXPECT_FALSE(engine::detail::bakeNavData(input, w.nav->settings, why, 3));
    EXPECT_EQ(why, "no walkable surface wide enough for an agent");
}

}  // namespace
