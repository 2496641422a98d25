// Paths on a baked mesh: around an obstacle, to points off the mesh, and what the bake
// takes in (walkable layers only, no triggers, no bodies).
#include <cmath>

#include "nav_fixture.h"

namespace {

using nav_test::kFloorAndWall;
using nav_test::scene;
using nav_test::World;

// Whether the segment a-b passes through the wall's footprint grown by `margin`.
bool crossesWall(engine::Vec3 a, engine::Vec3 b, float margin) {
    // Samples 101 points. Even a segment across the whole floor's diagonal, about 28 m, is sampled
    // every 0.28 m, much finer than the 1 m thickness of the wall, so a path straight through it
    // cannot slip between samples.
    for (int i = 0; i <= 100; ++i) {
        engine::Vec3 p = engine::lerp(a, b, static_cast<float>(i) / 100);
        if (std::fabs(p.x) < 5 + margin && std::fabs(p.z) < 0.5f + margin) return true;
    }
    return false;
}

// Start and goal face each other across the middle of the wall, so the direct line is blocked and
// a valid path needs at least one corner between its two ends.
TEST(Path, GoesAroundTheWall) {
    World w(scene(kFloorAndWall));
    ASSERT_TRUE(w.nav->hasMesh());
    auto path = w.nav->findPath({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(path);
    ASSERT_GE(path->size(), 3u);
    EXPECT_NEAR(path->front().z, -5, 0.3f);
    EXPECT_NEAR(path->back().z, 5, 0.3f);
    float length = 0, widest = 0;
    for (std::size_t i = 0; i + 1 < path->size(); ++i) {
        length += engine::distance((*path)[i], (*path)[i + 1]);
        EXPECT_FALSE(crossesWall((*path)[i], (*path)[i + 1], 0.3f)) << "segment " << i;
        widest = std::max(widest, std::fabs((*path)[i].x));
    }
    EXPECT_GT(widest, 5.2f) << "it rounds an end of the wall, keeping clear of it";
    // The shortest way round is two legs from (0, 5) to about (5.5, 0), each sqrt(5.5² + 5²) =
    // 7.43 m, so 14.87 m together. Half a metre is allowed for the snapping of the ends, and the
    // upper limit of 18 rules out needless detours.
    EXPECT_GT(length, 2 * std::sqrt(5.5f * 5.5f + 5 * 5.0f) - 0.5f);
    EXPECT_LT(length, 18);
    for (auto& p : *path) EXPECT_NEAR(p.y, 0, 0.25f) << "on the floor";
}

// The line z = -6 runs 5.5 m clear of the wall's near face, so only the two end points should
// remain, with no extra points where the path crosses from one polygon to another.
TEST(Path, StraightWhenNothingIsInTheWay) {
    World w(scene(kFloorAndWall));
    auto path = w.nav->findPath({-8, 0, -6}, {8, 0, -6});
    ASSERT_TRUE(path);
    EXPECT_EQ(path->size(), 2u);
}

TEST(Path, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    // A closed pen at the far end; its inside is mesh of its own that no walk reaches.
    World w(scene(std::string(kFloorAndWall) + R"(,
        {"name": "PenN", "position": [6, 1, 8], "components": [{"type": "BoxCollider", "size": [6, 2, 0.6]}]},
        {"name": "PenS", "position": [6, 1, 3], "components": [{"type": "BoxCollider", "size": [6, 2, 0.6]}]},
        {"name": "PenW", "position": [3.3, 1, 5.5], "components": [{"type": "BoxCollider", "size": [0.6, 2, 5.6]}]},
        {"name": "PenE", "position": [8.7, 1, 5.5], "components": [{"type": "BoxCollider", "size": [0.6, 2, 5.6]}]})"));
    // The pen's walls leave an inside of x 3.6 to 8.4 and z 3.3 to 7.7, centred on the goal. The
    // search still returns a path, but it has to stop outside. The outer south face at z = 2.7 is
    // 2.8 m from the goal, so a limit of 5 leaves room for the clearance kept from walls.
    auto path = w.nav->findPath({-8, 0, -8}, {6, 0, 5.5f});
    ASSERT_TRUE(path);
    engine::Vec3 end = path->back();
    EXPECT_FALSE(std::fabs(end.x - 6) < 2.2f && std::fabs(end.z - 5.5f) < 2) << "not inside the pen";
    EXPECT_LT(engine::distance(end, {6, 0, 5.5f}), 5) << "but as near as the walls allow";
}

TEST(Path, SamplePositionFindsTheSurfaceNearby) {
    World w(scene(kFloorAndWall));
    auto p = w.nav->samplePosition({3, 0.8f, -4}, 1);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, 0, 0.25f);
    // The distance limits the search upwards as well as sideways: 0.8 m above the floor is found,
    // 5 m is not.
    EXPECT_FALSE(w.nav->samplePosition({3, 5, -4}, 1)) << "too far above";
    EXPECT_FALSE(w.nav->samplePosition({30, 0, 0}, 1)) << "off the floor";
}

struct InputCase {
    const char* name;
    const char* floorKeys;  // extra keys of the floor object and its collider
    bool walkable;
};

class BakeInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(BakeInput, OnlyStaticSolidCollidersOnWalkableLayersCount) {
    // The extra keys are pasted after "position". The mesh case gives its own position, and the
    // JSON parser keeps the last of two equal keys, so that plane lies at y = 0.
    World w(scene(R"({"name": "Floor", "position": [0, -0.5, 0], )" + std::string(GetParam().floorKeys) + "}"));
    EXPECT_EQ(w.nav->hasMesh(), GetParam().walkable);
    if (!GetParam().walkable) {
        EXPECT_EQ(w.linesWith("nav: navlevel has no walkable geometry"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, BakeInput,
    ::testing::Values(
        InputCase{"static_default", R"("components": [{"type": "BoxCollider", "size": [20, 1, 20]}])", true},
        InputCase{"mesh", R"("scale": [2, 1, 2], "position": [0, 0, 0], "components": [{"type": "MeshCollider", "mesh": "plane"}])", true},
        InputCase{"trigger", R"("components": [{"type": "BoxCollider", "size": [20, 1, 20], "isTrigger": true}])", false},
        InputCase{"water_layer", R"("layer": "Water", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}])", false},
        InputCase{"on_a_body", R"("components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [20, 1, 20]}])", false},
        InputCase{"inactive", R"("active": false, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}])", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BakeInput, LayersTheGameMarksWalkableCount) {
    World w(scene(R"({"name": "Floor", "layer": "Water", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})"));
    EXPECT_FALSE(w.nav->hasMesh());
    // The shift binds tighter than the bar, so this adds the Water bit to the mask. bake() is then
    // called by hand, as the scene was loaded under the old mask.
    w.nav->setWalkableLayers(w.nav->walkableLayers() | 1u << engine::Layers::kWater);
    EXPECT_TRUE(w.nav->bake());
    // A layer the game marks walkable counts for every navigation made after.
    engine::Navigation::defineWalkableLayer(20);
    // Built directly on the engine only to read its starting mask. The Water bit set on the first
    // navigation is not in it: that change belonged to one instance, while defineWalkableLayer is
    // static.
    engine::Navigation fresh(w.engine);
    EXPECT_EQ(fresh.walkableLayers(), 1u << engine::Layers::kDefault | 1u << 20);
}

}  // namespace
