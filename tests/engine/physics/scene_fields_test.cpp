// Physics types in scene files: defaults, and one clear message for each bad value.
#include "engine/core/data_error.h"
#include "engine/physics/colliders.h"
#include "engine/physics/trigger_relay.h"
#include "engine/physics/wheel_collider.h"
#include "physics_fixture.h"

namespace {

using physics_test::scene;
using physics_test::World;

TEST(SceneFields, DefaultsMatchTheSceneFormat) {
    World w(scene(R"({"name": "A", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"},
                        {"type": "WheelCollider"}, {"type": "TriggerRelay"}]},
                     {"name": "B", "components": [{"type": "SphereCollider"}, {"type": "CapsuleCollider"}, {"type": "MeshCollider"}]})"));
    auto& b = w.body("/A");
    EXPECT_EQ(b.mass, 1);
    EXPECT_EQ(b.drag, 0);
    EXPECT_FLOAT_EQ(b.angularDrag, 0.05f);
    EXPECT_TRUE(b.useGravity);
    EXPECT_FALSE(b.isKinematic);
    auto& box = w.component<engine::BoxCollider>("/A");
    EXPECT_EQ(box.size(), engine::Vec3::one());
    EXPECT_EQ(box.center(), engine::Vec3{});
    EXPECT_FALSE(box.isTrigger());
    EXPECT_FLOAT_EQ(w.component<engine::SphereCollider>("/B").radius(), 0.5f);
    EXPECT_FLOAT_EQ(w.component<engine::CapsuleCollider>("/B").radius(), 0.5f);
    EXPECT_FLOAT_EQ(w.component<engine::CapsuleCollider>("/B").height(), 2);
    EXPECT_EQ(w.component<engine::MeshCollider>("/B").mesh(), nullptr);
    EXPECT_FLOAT_EQ(w.component<engine::WheelCollider>("/A").radius, 0.35f);
    EXPECT_FLOAT_EQ(w.component<engine::WheelCollider>("/A").suspensionDistance, 0.3f);
    EXPECT_EQ(w.component<engine::TriggerRelay>("/A").tag, "");
}

TEST(SceneFields, AMeshColliderWithoutAMeshSaysSoOnce) {
    World w(scene(R"({"name": "Rock", "components": [{"type": "MeshCollider"}]})"));
    w.frames(3);
    int said = 0;
    for (auto& l : w.engine.log().lines())
        said += l.find("MeshCollider on /Rock has no mesh") != std::string::npos;
    EXPECT_EQ(said, 1);
}

struct BadCase {
    const char* name;
    const char* component;
    const char* message;  // the end of the error: "pointer: reason"
};

class BadField : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadField, StopsTheLoadNamingThePlace) {
    physics_test::registerTestTypes();
    engine::Engine e(physics_test::quietConfig());
    std::string doc = scene(std::string(R"({"name": "A", "components": [)") + GetParam().component + "]}");
    try {
        (void)engine::buildScene(e, nlohmann::json::parse(doc), "level.json");
        FAIL() << "loaded";
    } catch (const engine::DataError& err) {
        EXPECT_EQ(std::string(err.what()), std::string("level.json: ") + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadField,
    ::testing::Values(
        BadCase{"zero_mass", R"({"type": "RigidBody", "mass": 0})", "/objects/0/components/0/mass: mass must be above 0, got 0"},
        BadCase{"negative_drag", R"({"type": "RigidBody", "drag": -1})",
                "/objects/0/components/0/drag: drag must be at least 0, got -1"},
        BadCase{"text_for_a_flag", R"({"type": "RigidBody", "isKinematic": "yes"})",
                "/objects/0/components/0/isKinematic: expected true or false, got a string"},
        BadCase{"negative_size", R"({"type": "BoxCollider", "size": [1, -2, 1]})",
                "/objects/0/components/0/size: size must not be negative, got [1, -2, 1]"},
        BadCase{"zero_radius", R"({"type": "SphereCollider", "radius": 0})",
                "/objects/0/components/0/radius: radius must be above 0, got 0"},
        BadCase{"unknown_mesh", R"({"type": "MeshCollider", "mesh": "teapot"})",
                "/objects/0/components/0/mesh: no mesh \"teapot\" (box, sphere, cylinder, capsule or plane)"},
        BadCase{"unknown_field", R"({"type": "CapsuleCollider", "direction": 1})",
                "/objects/0/components/0/direction: unknown field \"direction\" of CapsuleCollider"},
        BadCase{"negative_travel", R"({"type": "WheelCollider", "suspensionDistance": -0.1})",
                "/objects/0/components/0/suspensionDistance: suspensionDistance must be at least 0, got -0.1"},
        BadCase{"relay_bad_call", R"({"type": "TriggerRelay", "onEnter": [{"call": "Nobody.Knows", "target": "/A"}]})",
                "/objects/0/components/0/onEnter/0/call: unknown type \"Nobody\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
