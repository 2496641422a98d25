// Queries: ray casts against layer masks, "Ignore Raycast" and the trigger setting, all
// hits along a ray, overlap boxes (negative half-extents) and spheres, compounds, and
// colliders moved or switched off by code.
#include <algorithm>
#include <optional>

#include "engine/physics/colliders.h"
#include "physics_fixture.h"

namespace {

using physics_test::scene;
using physics_test::World;

// Along +z from the origin: a trigger at 2, a box on "Ignore Raycast" at 4, one on
// "Water" at 6 and one on "Default" at 8, each a unit cube.
std::string corridor(bool queriesHitTriggers) {
    // With half a unit on each side of their centers, the cubes turn their front faces to the
    // origin at z = 1.5, 3.5, 5.5 and 7.5. The hit distances expected below follow from these. The
    // second argument sets the scene-wide trigger choice, which a query may override.
    return scene(R"({"name": "Trigger", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
                    {"name": "Ignored", "layer": "Ignore Raycast", "position": [0, 0, 4], "components": [{"type": "BoxCollider"}]},
                    {"name": "Wet", "layer": "Water", "position": [0, 0, 6], "components": [{"type": "BoxCollider"}]},
                    {"name": "Far", "position": [0, 0, 8], "components": [{"type": "BoxCollider"}]})",
                 std::string(R"({"gravity": [0, -9.81, 0], "queriesHitTriggers": )") +
                     (queriesHitTriggers ? "true" : "false") + "}");
}

// One ray down the corridor: what the scene says about triggers, what the query asks for, and the
// name of the first object it should meet.
struct RayCase {
    const char* name;
    bool sceneHitsTriggers;
    std::uint32_t mask;
    // Unset leaves the choice to the scene's queriesHitTriggers; true or false wins over the scene
    // in both directions.
    std::optional<bool> hitTriggers;
    float maxDistance;
    const char* expected;  // "" for no hit
};

// Every layer bit, "Ignore Raycast" included. kDefaultMask leaves that layer out, which is why the
// default rows pass through the box at 4 and reach "Wet".
constexpr std::uint32_t kAll = ~0u;
constexpr std::uint32_t kDefaultOnly = 1u << engine::Layers::kDefault;
constexpr std::uint32_t kDefaultMask = engine::Layers::kDefaultRaycastMask;
constexpr float kFar = std::numeric_limits<float>::infinity();

// The parameterized cases are registered as Corridor/Raycast, so the plain TESTs further down can
// use the suite name Raycast without mixing fixtures.
class Raycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycast, FirstHitFollowsMaskAndTriggerChoice) {
    const RayCase& c = GetParam();
    World w(corridor(c.sceneHitsTriggers));
    engine::RaycastQuery q;
    q.origin = {0, 0, 0};
    q.direction = {0, 0, 3};  // need not be unit length
    q.layerMask = c.mask;
    q.hitTriggers = c.hitTriggers;
    q.maxDistance = c.maxDistance;
    auto hit = w.physics->raycast(q);
    // The misses return here, since the checks below dereference the hit. The streamed name is
    // evaluated only when the expectation fails, so an empty hit is not read.
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(hit) << "hit " << hit->object->name;
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, c.expected);
    // The ray starts at z = 0, so distance and point.z are the same number: for "Wet", 6 - 0.5 =
    // 5.5. The direction has length 3, so this also shows that distance is in world units and not
    // in multiples of the direction.
    float front = w.object(std::string("/") + c.expected).transform.position().z - 0.5f;
    EXPECT_NEAR(hit->distance, front, 1e-3f);
    EXPECT_NEAR(hit->point.z, front, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    // Nothing in the corridor has a RigidBody, so there is no body to name and owner() falls back
    // to the collider's own object.
    EXPECT_EQ(hit->body, nullptr);
    EXPECT_EQ(hit->owner(), hit->object);
}

// The two length rows bracket the front face of "Wet" at 5.5: 5.4 stops short, 5.6 reaches it.
// Both switch triggers off, or the trigger at 1.5 would be hit first. Each row's name becomes part
// of the test's name, so it must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Corridor, Raycast,
    ::testing::Values(RayCase{"default_sees_triggers_by_scene_setting", true, kDefaultMask, std::nullopt, kFar, "Trigger"},
                      RayCase{"scene_setting_off", false, kDefaultMask, std::nullopt, kFar, "Wet"},
                      RayCase{"query_overrides_scene_off", false, kDefaultMask, true, kFar, "Trigger"},
                      RayCase{"query_overrides_scene_on", true, kDefaultMask, false, kFar, "Wet"},
                      RayCase{"ignore_raycast_is_seen_when_asked", true, kAll, false, kFar, "Ignored"},
                      RayCase{"mask_picks_layers", true, kDefaultOnly, false, kFar, "Far"},
                      RayCase{"empty_mask", true, 0, true, kFar, ""},
                      RayCase{"too_short", true, kDefaultMask, false, 5.4f, ""},
                      RayCase{"just_long_enough", true, kDefaultMask, false, 5.6f, "Wet"},
                      RayCase{"zero_length", true, kAll, true, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero vector cannot be normalized, so it has to count as a miss even with colliders along +z.
TEST(Raycast, ZeroDirectionHitsNothing) {
    World w(corridor(true));
    EXPECT_FALSE(w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 0}}));
}

// Comparing the whole list checks order and count together: a cube reported for both its front and
// back face would show up as a repeated name.
TEST(Raycast, AllHitsComeNearestFirstOncePerCollider) {
    World w(corridor(true));
    engine::RaycastQuery q{.origin = {0, 0, 0}, .direction = {0, 0, 1}};
    q.layerMask = kAll;
    auto hits = w.physics->raycastAll(q);
    std::vector<std::string> names;
    names.reserve(hits.size());
    for (auto& h : hits) names.push_back(h.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Ignored", "Wet", "Far"}));
}

// The body sits on the parent and the colliders on its children. The hit's object is the child
// that was struck, while body and owner() lead to the truck. The front faces are at 5 - 1 - 0.5 =
// 3.5 for the cab and 5 + 1 - 0.5 = 5.5 for the bed.
TEST(Raycast, HitOnAChildColliderNamesItsBody) {
    World w(scene(R"({"name": "Truck", "position": [0, 0, 5], "components": [{"type": "RigidBody", "isKinematic": true}],
                      "children": [{"name": "Cab", "position": [0, 0, -1], "components": [{"type": "BoxCollider"}]},
                                   {"name": "Bed", "layer": "Water", "position": [0, 0, 1], "components": [{"type": "BoxCollider"}]}]})"));
    auto hit = w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Cab");
    EXPECT_EQ(hit->body, &w.body("/Truck"));
    EXPECT_EQ(hit->owner()->name, "Truck");
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    // The cab's layer does not decide for the bed: a mask for water skips the cab.
    engine::RaycastQuery q{.origin = {0, 0, 0}, .direction = {0, 0, 1}};
    q.layerMask = 1u << engine::Layers::kWater;
    hit = w.physics->raycast(q);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Bed");
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
}

TEST(Raycast, SeesCollidersMovedAndSwitchedByCode) {
    World w(corridor(false));
    auto& far = w.object("/Far");
    // No frame runs between this move and the ray, so the query itself has to pick up the new
    // pose. The front face is now at 0.5, ahead of everything else.
    far.transform.setPosition({0, 0, 1});
    auto hit = w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Far") << "a static collider follows its transform";
    far.setActive(false);
    hit = w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Wet") << "an inactive collider is out of the world";
    // After this no collider is left for the default mask: "Far" is inactive, the scene leaves
    // triggers out, and the other two boxes are both on "Ignore Raycast".
    w.object("/Wet").layer = engine::Layers::kIgnoreRaycast;
    w.frame();
    EXPECT_FALSE(w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}})) << "layers are read as they are now";
    // Switching back on must also be seen at once, with no frame in between.
    far.setActive(true);
    EXPECT_TRUE(w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}}));
}

struct BoxCase {
    const char* name;
    // Reach from the origin along each axis; the sign is dropped, so -4 reaches as far as 4.
    engine::Vec3 halfExtents;
    std::optional<bool> triggers;
    // Compared as a list, so the order counts too: "Crate" before "Zone", as in the scene.
    std::vector<std::string> expected;
};

class OverlapBox : public ::testing::TestWithParam<BoxCase> {};

// A box at z = 3 (front face at 2.5) and a trigger at x = 3 (near face at 2.5).
TEST_P(OverlapBox, FindsCollidersInsideTheAbsoluteExtents) {
    World w(scene(R"({"name": "Crate", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]},
                     {"name": "Zone", "position": [3, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]})"));
    engine::OverlapQuery q;
    q.hitTriggers = GetParam().triggers;
    auto found = w.physics->overlapBox({0, 0, 0}, GetParam().halfExtents, {}, q);
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto* c : found) names.push_back(c->gameObject().name);
    EXPECT_EQ(names, GetParam().expected);
}

// Both near faces are 2.5 away, so a half-extent of 2 falls short and 4 reaches. {4, 1, 4} touches
// both colliders, so in "triggers_left_out" only the trigger choice can remove "Zone".
INSTANTIATE_TEST_SUITE_P(
    Extents, OverlapBox,
    ::testing::Values(BoxCase{"short_of_both", {1, 1, 2}, true, {}},
                      BoxCase{"deep", {1, 1, 4}, true, {"Crate"}},
                      BoxCase{"negative_depth_counts_as_positive", {1, 1, -4}, true, {"Crate"}},
                      BoxCase{"negative_short", {-1, -1, -2}, true, {}},
                      BoxCase{"wide_sees_the_trigger", {4, 1, 1}, true, {"Zone"}},
                      BoxCase{"triggers_left_out", {4, 1, 4}, false, {"Crate"}},
                      BoxCase{"both", {4, 1, 4}, true, {"Crate", "Zone"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The box reaches 4 both ways along z and touches both cubes, so the mask alone singles out
// "Pool". The sphere radii lie on either side of the near faces at 2.5, and that query, given no
// mask, finds both layers.
TEST(Overlap, MaskAndSphere) {
    World w(scene(R"({"name": "Crate", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]},
                     {"name": "Pool", "layer": "Water", "position": [0, 0, -3], "components": [{"type": "BoxCollider"}]})"));
    engine::OverlapQuery water;
    water.layerMask = 1u << engine::Layers::kWater;
    auto found = w.physics->overlapBox({0, 0, 0}, {1, 1, 4}, {}, water);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name, "Pool");
    EXPECT_EQ(w.physics->overlapSphere({0, 0, 0}, 2.4f).size(), 0u);
    EXPECT_EQ(w.physics->overlapSphere({0, 0, 0}, 2.6f).size(), 2u);
}

// With a scale of 2 the plane spans -10 to 10 in x and z. The ball at 8 would fall past an
// unscaled plane, which ends at 5, and the rays at x = -9 and -11 lie on either side of the scaled
// edge.
TEST(Overlap, MeshColliderCollidesAsItsTriangles) {
    World w(scene(R"({"name": "Ground", "scale": [2, 1, 2], "components": [{"type": "MeshCollider", "mesh": "plane"}]},
                     {"name": "Ball", "position": [8, 3, 8], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})"));
    w.frames(120);
    EXPECT_NEAR(w.object("/Ball").transform.position().y, 0.5f, 0.05f) << "the plane is 20 across once scaled";
    auto hit = w.physics->raycast({.origin = {-9, 5, -9}, .direction = {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0, 1e-4f);
    EXPECT_FALSE(w.physics->raycast({.origin = {-11, 5, -9}, .direction = {0, -1, 0}}));
    // The mesh is flat, yet a thin box around y = 0 must still find it.
    EXPECT_EQ(w.physics->overlapBox({0, 0, 0}, {1, 0.1f, 1}).size(), 1u);
}

}  // namespace
