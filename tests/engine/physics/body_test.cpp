// Bodies: falling to rest, drag, the four force modes, kinematic pushing, moves by code,
// freezing and leaving the world.
#include <cmath>

#include "engine/physics/colliders.h"
#include "physics_fixture.h"

namespace {

using physics_test::kFloor;
using physics_test::scene;
using physics_test::World;

// restY is half the shape's height, as the origin is at its centre: 0.5 for a unit box, 0.25 for
// the box 0.5 high, the radius for the sphere. The body JSON can be replaced for shapes that need
// constraints.
struct RestCase {
    const char* name;
    const char* collider;  // the body's collider component
    float restY;           // height of the body's origin at rest on the floor
    const char* body = R"({"type": "RigidBody"})";
};

class RestOnFloor : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestOnFloor, FallingBodyComesToRestOnTheFloor) {
    const RestCase& c = GetParam();
    World w(scene(std::string(kFloor) + R"(, {"name": "Body", "position": [0, 4, 0], "components": [
        )" + c.body + ", " + c.collider + "]}"));
    // Ten steps of 0.02 s are 0.2 s of falling, about -1.96 m/s, well past the limit of -1. The
    // 240 steps after that are 4.8 s, while a drop of 3.5 m takes under one second, so the rest is
    // time to settle.
    w.frames(10);
    EXPECT_LT(w.body("/Body").velocity().y, -1.0f) << "it falls";
    w.frames(240);
    engine::Vec3 p = w.object("/Body").transform.position();
    EXPECT_NEAR(p.y, c.restY, 0.06f);
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_LT(w.body("/Body").velocity().length(), 0.05f);
}

// The capsule is kept from turning about x and z. Free to topple, it could end up lying on its
// side with its origin at the height of its radius instead of at 1.0.
INSTANTIATE_TEST_SUITE_P(Shapes, RestOnFloor,
                         ::testing::Values(RestCase{"box", R"({"type": "BoxCollider"})", 0.5f},
                                           RestCase{"scaled_box", R"({"type": "BoxCollider", "size": [2, 0.5, 2]})", 0.25f},
                                           RestCase{"sphere", R"({"type": "SphereCollider", "radius": 0.3})", 0.3f},
                                           RestCase{"upright_capsule", R"({"type": "CapsuleCollider"})", 1.0f,
                                                    R"({"type": "RigidBody", "freezeRotationX": true, "freezeRotationZ": true})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The collider itself keeps its default unit size; the object's y scale of 3 makes it 3 high, so
// its centre rests at 1.5.
TEST(Body, ScaleOfTheObjectSizesItsCollider) {
    World w(scene(std::string(kFloor) + R"(, {"name": "Body", "position": [0, 3, 0], "scale": [1, 3, 1],
        "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})"));
    w.frames(200);
    EXPECT_NEAR(w.object("/Body").transform.position().y, 1.5f, 0.06f);
}

// The same drag value is given to linear and angular motion, and both start at 10, so one expected
// number serves for both.
struct DragCase {
    float drag;
    float expected;  // x velocity after one step from 10
};

class DragStep : public ::testing::TestWithParam<DragCase> {};

// With drag 2 the factor is 1 - 2 * 0.02 = 0.96, so 10 becomes 9.6 and then 9.216. Drag 50 gives
// exactly 0. Drag 500 would give a factor of -9 and throw the body backwards, which is why the
// factor stops at 0.
TEST_P(DragStep, VelocityShrinksByTheDragFactorEachStep) {
    World w(scene(R"({"name": "Body", "components": [{"type": "RigidBody", "useGravity": false, "drag": )" +
                  std::to_string(GetParam().drag) + R"(, "angularDrag": )" + std::to_string(GetParam().drag) +
                  R"(}, {"type": "SphereCollider"}]})"));
    auto& b = w.body("/Body");
    b.setVelocity({10, 0, 0});
    b.setAngularVelocity({0, 10, 0});
    w.frame();
    EXPECT_NEAR(b.velocity().x, GetParam().expected, 1e-4f);
    EXPECT_NEAR(b.angularVelocity().y, GetParam().expected, 1e-4f);
    w.frame();
    // Gets the factor back from the expected value, since the starting velocity was 10.
    float f = GetParam().expected / 10;
    EXPECT_NEAR(b.velocity().x, 10 * f * f, 1e-4f) << "the factor applies again each step";
}

// step 0.02: factor 1 - drag * 0.02, never below 0.
INSTANTIATE_TEST_SUITE_P(Factors, DragStep,
                         ::testing::Values(DragCase{0, 10}, DragCase{2, 9.6f}, DragCase{10, 8}, DragCase{50, 0},
                                           DragCase{500, 0}));

// Shows the order inside a step. Gravity first gives -0.1962, which drag then cuts to -0.157. The
// other way round, drag would act on a velocity of zero and leave the full -0.1962.
TEST(Body, DragActsAfterGravity) {
    World w(scene(R"({"name": "Body", "components": [{"type": "RigidBody", "drag": 10}, {"type": "SphereCollider"}]})"));
    w.frame();
    // (0 + g * step) * (1 - 10 * step)
    EXPECT_NEAR(w.body("/Body").velocity().y, -9.81f * 0.02f * 0.8f, 1e-5f);
}

// The four modes differ in whether the mass divides the value and whether the 0.02 s step
// multiplies it. For 10 on a mass of 2: Force gives 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 =
// 0.2, Impulse 10 / 2 = 5, VelocityChange 10.
struct ForceCase {
    const char* name;
    engine::ForceMode mode;
    float mass;
    float dv;  // x velocity after one step of a force (10, 0, 0)
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, EachModeChangesVelocityAsItSays) {
    const ForceCase& c = GetParam();
    World w(scene(R"({"name": "Body", "components": [{"type": "RigidBody", "useGravity": false, "mass": )" +
                  std::to_string(c.mass) + R"(}, {"type": "BoxCollider"}]})"));
    auto& b = w.body("/Body");
    b.addForce({10, 0, 0}, c.mode);
    // addForce only queues its effect, so even the impulse and velocity modes show nothing until a
    // step has run.
    EXPECT_EQ(b.velocity().x, 0) << "a force waits for the next step";
    w.frame();
    EXPECT_NEAR(b.velocity().x, c.dv, 1e-4f);
    // A second step without a new call must leave the velocity alone; a force that was not cleared
    // would double it.
    w.frame();
    EXPECT_NEAR(b.velocity().x, c.dv, 1e-4f) << "a force lasts one step";
}

INSTANTIATE_TEST_SUITE_P(
    TwoMasses, ForceModes,
    ::testing::Values(ForceCase{"force_m1", engine::ForceMode::Force, 1, 0.2f},
                      ForceCase{"force_m2", engine::ForceMode::Force, 2, 0.1f},
                      ForceCase{"acceleration_m1", engine::ForceMode::Acceleration, 1, 0.2f},
                      ForceCase{"acceleration_m2", engine::ForceMode::Acceleration, 2, 0.2f},
                      ForceCase{"impulse_m1", engine::ForceMode::Impulse, 1, 10},
                      ForceCase{"impulse_m2", engine::ForceMode::Impulse, 2, 5},
                      ForceCase{"velocity_change_m1", engine::ForceMode::VelocityChange, 1, 10},
                      ForceCase{"velocity_change_m2", engine::ForceMode::VelocityChange, 2, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Both bodies get the same value of 1 about y. As an impulse it is divided by the inertia, 1 / (2
// / 6) = 3 rad/s; as a velocity change it is taken as it is, 1 rad/s. Angular drag is 0 so that
// nothing shrinks the results, and the cubes are 5 m apart so that they cannot touch.
TEST(Body, TorqueModesTurnThroughTheInertiaOrIgnoreIt) {
    // A unit cube of mass 2 has inertia 2 / 6 about each axis.
    World w(scene(R"({"name": "A", "components": [{"type": "RigidBody", "useGravity": false, "mass": 2, "angularDrag": 0},
                        {"type": "BoxCollider"}]},
                     {"name": "B", "position": [5, 0, 0], "components": [{"type": "RigidBody", "useGravity": false,
                        "mass": 2, "angularDrag": 0}, {"type": "BoxCollider"}]})"));
    w.body("/A").addTorque({0, 1, 0}, engine::ForceMode::Impulse);
    w.body("/B").addTorque({0, 1, 0}, engine::ForceMode::VelocityChange);
    w.frame();
    EXPECT_NEAR(w.body("/A").angularVelocity().y, 3.0f, 1e-3f);
    EXPECT_NEAR(w.body("/B").angularVelocity().y, 1.0f, 1e-4f);
}

// A kinematic body can be moved through its body or by setting the object's transform. Both ways
// must push other bodies and report the same speed.
struct PushCase {
    const char* name;
    bool byMovePosition;
};

class KinematicPush : public ::testing::TestWithParam<PushCase> {};

// The cubes are 1 m wide with centres 1.6 m apart, so the pusher closes a gap of 0.6 m before
// contact. It travels 60 * 0.05 = 3 m, which puts its front face at 3.5 and the crate's centre at
// about 4.0 or beyond.
TEST_P(KinematicPush, KinematicBodyMovedByCodePushesADynamicOne) {
    World w(scene(std::string(kFloor) + R"(,
        {"name": "Pusher", "position": [0, 0.5, 0], "components": [{"type": "RigidBody", "isKinematic": true},
            {"type": "BoxCollider"}]},
        {"name": "Crate", "position": [1.6, 0.5, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})"));
    // Lets the crate settle on the floor first, so the start position read below already includes
    // any small shift from landing.
    w.frames(20);
    auto& pusher = w.object("/Pusher");
    auto& crate = w.object("/Crate");
    float crateStart = crate.transform.position().x;
    for (int i = 0; i < 60; ++i) {
        // The next target is worked out from the transform, so the frame at the end of each pass
        // is needed: movePosition takes effect in the step, and without one the target would never
        // advance.
        engine::Vec3 next = pusher.transform.position() + engine::Vec3{0.05f, 0, 0};
        if (GetParam().byMovePosition) w.body("/Pusher").movePosition(next);
        else pusher.transform.setPosition(next);
        w.frame();
    }
    EXPECT_NEAR(pusher.transform.position().x, 3.0f, 1e-4f) << "the kinematic body goes where it is told";
    EXPECT_GT(crate.transform.position().x, crateStart + 1.2f) << "the crate was pushed along";
    EXPECT_GT(crate.transform.position().x, pusher.transform.position().x + 0.9f) << "and stays ahead of the pusher";
    // 0.05 m in each 0.02 s step is 2.5 m/s. The velocity comes from the moves themselves; nothing
    // here sets it.
    EXPECT_NEAR(w.body("/Pusher").velocity().x, 2.5f, 0.01f) << "a kinematic body moves at the speed of its moves";
}

INSTANTIATE_TEST_SUITE_P(Ways, KinematicPush, ::testing::Values(PushCase{"transform", false}, PushCase{"move_position", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A jump of 10 m in one step must not be read as motion, which would be 500 m/s. The first frame
// has already carried the body to z = 0.02, but the new position sets z back to 0, so the 0.02 at
// the end comes from the second step alone.
TEST(Body, MovingADynamicBodyByCodePlacesItAndKeepsItsVelocity) {
    World w(scene(R"({"name": "Body", "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider"}]})"));
    auto& b = w.body("/Body");
    b.setVelocity({0, 0, 1});
    w.frame();
    w.object("/Body").transform.setPosition({10, 2, 0});
    w.frame();
    engine::Vec3 p = w.object("/Body").transform.position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.z, 0.02f, 1e-4f);  // placed, then one step at 1 m/s
    EXPECT_NEAR(b.velocity().z, 1, 1e-5f);
}

// Both angles are in degrees. Before the step the object still has its old rotation, a full 90
// from the target, so the check asks for more than 89.
TEST(Body, MoveRotationTakesEffectAtTheNextStep) {
    World w(scene(R"({"name": "Body", "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})"));
    auto& b = w.body("/Body");
    engine::Quat turned = engine::Quat::euler({0, 90, 0});
    b.moveRotation(turned);
    EXPECT_GT(engine::angle(w.object("/Body").transform.rotation(), turned), 89.0f) << "not before the step";
    w.frame();
    EXPECT_LT(engine::angle(w.object("/Body").transform.rotation(), turned), 0.01f);
}

// An impulse of 5 along z, applied 0.5 m off centre, carries an angular impulse of 2.5 about y.
// The free cube has to spin. The frozen one turns by exactly nothing, yet still gets the whole
// push: 5 m/s for its mass of 1.
TEST(Body, FrozenRotationStaysPutWhenHitOffCentre) {
    World w(scene(R"({"name": "Free", "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]},
                     {"name": "Frozen", "position": [4, 0, 0], "components": [{"type": "RigidBody", "useGravity": false,
                        "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true}, {"type": "BoxCollider"}]})"));
    for (const char* name : {"/Free", "/Frozen"}) {
        auto& b = w.body(name);
        b.addForceAtPosition({0, 0, 5}, b.position() + engine::Vec3{0.5f, 0, 0}, engine::ForceMode::Impulse);
    }
    w.frames(5);
    EXPECT_GT(w.body("/Free").angularVelocity().length(), 1.0f);
    EXPECT_EQ(w.body("/Frozen").angularVelocity().length(), 0);
    EXPECT_NEAR(w.body("/Frozen").velocity().z, 5, 1e-4f);
}

TEST(Body, KinematicSwitchStopsAndRestartsFalling) {
    World w(scene(R"({"name": "Body", "position": [0, 10, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})"));
    w.frames(5);
    auto& b = w.body("/Body");
    b.setKinematic(true);
    w.frame();
    // The height is read one frame after the switch, so the comparison covers only kinematic
    // steps, and it is exact because such a body must not drift at all.
    float y = w.object("/Body").transform.position().y;
    w.frames(10);
    EXPECT_EQ(w.object("/Body").transform.position().y, y) << "a kinematic body does not fall";
    b.setKinematic(false);
    // Ten steps from rest drop a body about 0.2 m, so 0.1 is a safe sign that gravity acts again.
    w.frames(10);
    EXPECT_LT(w.object("/Body").transform.position().y, y - 0.1f);
}

// Deactivating takes effect at once: the count is 0 before another frame runs. The body component
// survives outside the world and holds its velocity, so after reactivation the first step moves it
// 1 * 0.02 m on from where it stood.
TEST(Body, DeactivatedBodyLeavesTheWorldAndComesBackWithItsVelocity) {
    World w(scene(R"({"name": "Body", "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider"}]})"));
    auto& b = w.body("/Body");
    b.setVelocity({1, 0, 0});
    w.frame();
    EXPECT_EQ(w.physics->bodyCount(), 1u);
    w.object("/Body").setActive(false);
    EXPECT_EQ(w.physics->bodyCount(), 0u);
    EXPECT_FALSE(b.simulated());
    float x = w.object("/Body").transform.position().x;
    w.frames(5);
    EXPECT_EQ(w.object("/Body").transform.position().x, x);
    w.object("/Body").setActive(true);
    EXPECT_NEAR(b.velocity().x, 1, 1e-6f);
    w.frame();
    EXPECT_NEAR(w.object("/Body").transform.position().x, x + 0.02f, 1e-5f);
}

// Three colliders exist at first: the floor's, the body's box and the child's sphere. Only one
// body is there, as the floor has none. Destroying the parent takes the child with it, and the
// counts are read after a frame has run.
TEST(Body, DestroyingObjectsTakesThemOutOfTheWorld) {
    World w(scene(std::string(kFloor) + R"(, {"name": "Body", "position": [0, 3, 0], "components": [{"type": "RigidBody"},
        {"type": "BoxCollider"}], "children": [{"name": "Part", "position": [0, 1, 0], "components": [{"type": "SphereCollider"}]}]})"));
    w.frames(3);
    EXPECT_EQ(w.physics->colliderCount(), 3u);
    w.engine.destroy(w.object("/Body"));
    w.frame();
    EXPECT_EQ(w.physics->bodyCount(), 0u);
    EXPECT_EQ(w.physics->colliderCount(), 1u);
    // There is nothing to compare here; the frames show that the world still steps after the
    // removal.
    w.frames(3);
}

// Disabling the body component leaves its object active, so the child's collider stays in the
// world but belongs to no body. No frame runs in this test, so nothing has fallen, and the ray
// meets the top of the box at 5 + 0.5 = 5.5.
TEST(Body, ChildCollidersBecomeStaticWhenTheirBodyIsDisabled) {
    World w(scene(R"({"name": "Body", "position": [0, 5, 0], "components": [{"type": "RigidBody"}],
        "children": [{"name": "Part", "components": [{"type": "BoxCollider"}]}]})"));
    auto& part = w.component<engine::BoxCollider>("/Body/Part");
    EXPECT_EQ(part.attachedBody(), &w.body("/Body"));
    w.body("/Body").setEnabled(false);
    EXPECT_EQ(part.attachedBody(), nullptr);
    auto hit = w.physics->raycast({.origin = {0, 10, 0}, .direction = {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &part);
    EXPECT_EQ(hit->body, nullptr);
    EXPECT_NEAR(hit->point.y, 5.5f, 1e-3f);
}

}  // namespace

namespace {

// Reparenting keeps the crate where it is in the world, 3 m to the side of the cart, and its
// collider becomes part of the cart's body. In 25 steps, 0.5 s, at 2 m/s both travel 1 m along z.
TEST(Body, ColliderReparentedUnderABodyMovesWithIt) {
    World w(scene(std::string(kFloor) + R"(,
        {"name": "Cart", "position": [0, 3, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]},
        {"name": "Crate", "position": [3, 3, 0], "components": [{"type": "BoxCollider"}]})"));
    auto& crate = w.object("/Crate");
    w.frame();
    crate.setParent(&w.object("/Cart"));
    w.frame();
    EXPECT_EQ(w.component<engine::BoxCollider>("/Cart/Crate").attachedBody(), &w.body("/Cart"));
    w.body("/Cart").setVelocity({0, 0, 2});
    w.frames(25);
    EXPECT_NEAR(crate.transform.position().z, 1, 1e-3f);
    // At x = 3 the ray passes well clear of the cart's own box, and a collider left behind at z =
    // 0 would end at 0.5. Only a crate that moved with the cart can be hit here before the floor.
    auto hit = w.physics->raycast({.origin = {3, 10, 1}, .direction = {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &crate) << "the crate's collider went along";
    EXPECT_EQ(hit->body, &w.body("/Cart"));
}

TEST(Body, ColliderChangedByCodeIsRebuilt) {
    World w(scene(R"({"name": "Post", "components": [{"type": "BoxCollider"}]})"));
    // Returns the height of the post's top as the physics world sees it, or -1 when the ray meets
    // nothing. It has to be called again after each change.
    auto probe = [&] {
        auto hit = w.physics->raycast({.origin = {0, 10, 0}, .direction = {0, -1, 0}, .hitTriggers = false});
        return hit ? hit->point.y : -1.0f;
    };
    EXPECT_NEAR(probe(), 0.5f, 1e-3f);
    w.object("/Post").transform.setLocalScale({1, 4, 1});
    // Each change is followed by a frame before the next probe, giving physics the chance to
    // rebuild the shape.
    w.frame();
    EXPECT_NEAR(probe(), 2, 1e-3f) << "scaled";
    auto& box = w.component<engine::BoxCollider>("/Post");
    // The centre is in the object's own space, so the y scale of 4 lifts it to 4; with a half
    // height of 2 the top is at 6.
    box.setCenter({0, 1, 0});
    w.frame();
    EXPECT_NEAR(probe(), 6, 1e-3f) << "centre moved (and scaled with the object)";
    box.setTrigger(true);
    w.frame();
    EXPECT_EQ(probe(), -1) << "now a trigger, which this ray skips";
}

}  // namespace
