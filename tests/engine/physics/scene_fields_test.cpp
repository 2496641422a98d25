// Physics types in scene files: defaults, and one clear message for each bad value.
#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/core/type_registry.h"
#include "engine/physics/colliders.h"
#include "engine/physics/trigger_relay.h"
#include "engine/physics/wheel_collider.h"
#include "physics_fixture.h"

namespace {

using physics_test::scene;
using physics_test::World;

// The components give nothing but their type, so each value read here is a default. Changing a
// default changes what existing scenes that leave the field out will load as.
TEST(SceneFields, DefaultsMatchTheSceneFormat) {
    World w(scene(R"({"name": "A", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"},
                        {"type": "WheelCollider"}, {"type": "TriggerRelay"}]},
                     {"name": "B", "components": [{"type": "SphereCollider"}, {"type": "CapsuleCollider"}, {"type": "MeshCollider"}]})"));
    auto& b = w.body("/A");
    EXPECT_EQ(b.mass(), 1);
    EXPECT_EQ(b.drag, 0);
    EXPECT_FLOAT_EQ(b.angularDrag, 0.05f);
    EXPECT_TRUE(b.useGravity);
    EXPECT_FALSE(b.isKinematic());
    auto& box = w.component<engine::BoxCollider>("/A");
    EXPECT_EQ(box.size(), engine::Vec3::one());
    EXPECT_EQ(box.center(), engine::Vec3{});
    EXPECT_FALSE(box.isTrigger());
    EXPECT_FLOAT_EQ(w.component<engine::SphereCollider>("/B").radius(), 0.5f);
    EXPECT_FLOAT_EQ(w.component<engine::CapsuleCollider>("/B").radius(), 0.5f);
    EXPECT_FLOAT_EQ(w.component<engine::CapsuleCollider>("/B").height(), 2);
    // Leaving the mesh out is allowed and gives null, unlike an unknown mesh name, which stops the
    // load.
    EXPECT_EQ(w.component<engine::MeshCollider>("/B").mesh(), nullptr);
    EXPECT_FLOAT_EQ(w.component<engine::WheelCollider>("/A").radius, 0.35f);
    EXPECT_FLOAT_EQ(w.component<engine::WheelCollider>("/A").suspensionDistance, 0.3f);
    EXPECT_EQ(w.component<engine::TriggerRelay>("/A").tag, "");
}

// Collider fields sit behind setters; the scene names stay the same, inspect writes
// them back as the scene gave them, and a spawned copy takes them over.
TEST(SceneFields, ColliderFieldsReadWriteAndCopyByTheirSceneNames) {
    // The values differ from the defaults (a radius of 0.25 or 0.75 against 0.5, a height of 3
    // against 2), so a field that was silently skipped would fail the checks.
    World w(scene(R"({"name": "A", "components": [
                        {"type": "BoxCollider", "center": [1, 2, 3], "size": [4, 5, 6], "isTrigger": true}]},
                     {"name": "B", "components": [{"type": "SphereCollider", "radius": 0.25},
                        {"type": "CapsuleCollider", "radius": 0.75, "height": 3}, {"type": "MeshCollider", "mesh": "box"}]})"));
    const auto& box = w.component<engine::BoxCollider>("/A");
    EXPECT_EQ(box.center(), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(box.size(), (engine::Vec3{4, 5, 6}));
    EXPECT_TRUE(box.isTrigger());
    EXPECT_FLOAT_EQ(w.component<engine::SphereCollider>("/B").radius(), 0.25f);
    ASSERT_NE(w.component<engine::MeshCollider>("/B").mesh(), nullptr);
    // The path and type pick a component and the name picks its registry field. The type is needed
    // because the sphere and the capsule on "/B" both have a "radius".
    struct Field {
        const char* path;
        const char* type;
        const char* name;
        nlohmann::json value;
    };
    // The mesh is not in this table; it is checked by pointer before and after the loop. The
    // fractions are exact in binary, so comparing with == needs no tolerance, and JSON numbers
    // compare equal across integer and float.
    const Field fields[] = {
        {"/A", "BoxCollider", "center", {1, 2, 3}}, {"/A", "BoxCollider", "size", {4, 5, 6}},
        {"/A", "BoxCollider", "isTrigger", true},   {"/B", "SphereCollider", "radius", 0.25},
        {"/B", "CapsuleCollider", "radius", 0.75},  {"/B", "CapsuleCollider", "height", 3},
    };
    engine::GameObject& copy = w.engine.spawn(w.object("/B"));
    for (const Field& f : fields) {
        const engine::TypeInfo* type = engine::TypeRegistry::global().find(f.type);
        ASSERT_NE(type, nullptr);
        const engine::FieldAccess* access = type->field(f.name);
        ASSERT_NE(access, nullptr) << f.type << "." << f.name;
        const engine::Component* c = w.object(f.path).getComponentByType(f.type);
        ASSERT_NE(c, nullptr);
        // Here write means from the component out to JSON: it takes a const component and changes
        // nothing in it.
        EXPECT_EQ(access->write(*c), f.value) << f.type << "." << f.name;
    }
    EXPECT_FLOAT_EQ(copy.getComponent<engine::CapsuleCollider>()->height(), 3);
    EXPECT_FLOAT_EQ(copy.getComponent<engine::SphereCollider>()->radius(), 0.25f);
    // The same pointer is expected, so the copy refers to the original's mesh and does not get one
    // of its own.
    EXPECT_EQ(copy.getComponent<engine::MeshCollider>()->mesh(), w.component<engine::MeshCollider>("/B").mesh());
}

TEST(SceneFields, AMeshColliderWithoutAMeshSaysSoOnce) {
    World w(scene(R"({"name": "Rock", "components": [{"type": "MeshCollider"}]})"));
    // Several frames, because a warning repeated on each one would be counted more than once
    // below.
    w.frames(3);
    int said = 0;
    for (auto& l : w.engine.log().lines())
        said += l.find("MeshCollider on /Rock has no mesh") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// One faulty component, as JSON text, and the error it must cause.
struct BadCase {
    const char* name;
    const char* component;
    const char* message;  // the end of the error: "pointer: reason"
};

class BadField : public ::testing::TestWithParam<BadCase> {};

// The engine is set up outside the try, so a DataError caught here comes from parsing or building
// the scene. A load that succeeds is a failure too.
TEST_P(BadField, StopsTheLoadNamingThePlace) {
    physics_test::registerTestTypes();
    engine::Engine e(physics_test::quietConfig());
    // The component is the only one of the only object, which is why the expected pointers begin
    // with /objects/0/components/0.
    std::string doc = scene(std::string(R"({"name": "A", "components": [)") + GetParam().component + "]}");
    try {
        (void)engine::buildScene(e, nlohmann::json::parse(doc), "level.json");
        FAIL() << "loaded";
    } catch (const engine::DataError& err) {
        // The whole text is compared, so rewording a message means changing its row. The prefix is
        // the file name given to buildScene: "level.json: /objects/0/components/0/mass: mass must
        // be above 0, got 0".
        EXPECT_EQ(std::string(err.what()), std::string("level.json: ") + GetParam().message);
    }
}

// The limits differ: mass and radius must be above 0, while drag and suspensionDistance may be 0.
// A single negative axis rejects a size, and the message prints the whole vector. Unknown fields
// are errors and are not skipped. In the relay row the pointer goes down into the list, to
// onEnter/0/call, and the type named is the part before the dot; its target "/A" does exist, so
// the call is what gets reported.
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
