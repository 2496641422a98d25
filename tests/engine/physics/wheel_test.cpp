// Wheels: a four-wheeled cart standing on its suspension, driving, braking and steering;
// suspension rays skip triggers and the cart's own colliders.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "physics_fixture.h"

namespace {

using physics_test::kFloor;
using physics_test::scene;
using physics_test::World;

// A 100 kg cart; its guard plate hangs in the way of the suspension rays, and a trigger
// zone lies on the floor under it. Mounts sit 0.2 below the cart's origin.
std::string cart() {
    // The wheels are built as JSON text first and spliced in after the guard, whose entry already
    // ends in a comma. Only the first wheel goes without a leading comma, so the children list
    // stays valid.
    std::string wheels;
    const char* names[] = {"FL", "FR", "RL", "RR"};
    // Entry i of the three arrays describes one wheel, so they must keep the same order: FR is at
    // x 0.7, z 1.2, which is right and front as forward is +z.
    const float xs[] = {-0.7f, 0.7f, -0.7f, 0.7f}, zs[] = {1.2f, 1.2f, -1.2f, -1.2f};
    for (int i = 0; i < 4; ++i)
        wheels += std::string(i ? "," : "") + R"({"name": ")" + names[i] + R"(", "position": [)" + std::to_string(xs[i]) +
                  ", -0.2, " + std::to_string(zs[i]) + R"(], "components": [{"type": "WheelCollider"}]})";
    // With queriesHitTriggers on, the zone's top at 0.3 would count for a query that follows the
    // scene's setting. The wheel rays have to pass it all the same and reach the floor at 0.
    return scene(std::string(kFloor) + R"(,
        {"name": "Zone", "position": [0, 0.15, 0], "components": [{"type": "BoxCollider", "size": [6, 0.3, 6], "isTrigger": true}]},
        {"name": "Cart", "position": [0, 1, 0], "components": [{"type": "RigidBody", "mass": 100},
            {"type": "BoxCollider", "size": [1.6, 0.5, 3]}],
         "children": [{"name": "Guard", "position": [0, -0.45, 0], "components": [{"type": "BoxCollider", "size": [1.6, 0.05, 3]}]},
                      )" + wheels + "]}",
                 R"({"gravity": [0, -9.81, 0], "queriesHitTriggers": true})");
}

engine::WheelCollider& wheel(World& w, const char* name) {
    return w.component<engine::WheelCollider>(std::string("/Cart/") + name);
}

TEST(Wheels, CartStandsOnItsSuspension) {
    World w(cart());
    w.frames(150);
    // Each spring carries a quarter of 981 N: 0.007 of compression from 0.3 of travel.
    float y = w.object("/Cart").transform.position().y;
    // Height of the cart's origin, from its parts: mount offset 0.2, wheel radius 0.35 and travel
    // 0.3 less the compression, 0.843 in all. The cart starts at 1 with its wheels 0.15 short of
    // the floor, so it must drop and settle before this holds.
    EXPECT_NEAR(y, 0.2f + 0.35f + 0.3f - 0.007f, 0.01f);
    for (const char* n : {"FL", "FR", "RL", "RR"}) {
        auto& wc = wheel(w, n);
        ASSERT_TRUE(wc.isGrounded()) << n;
        auto hit = wc.hit();
        ASSERT_TRUE(hit);
        ASSERT_NE(hit->collider, nullptr);
        EXPECT_EQ(hit->collider->gameObject().name, "Floor") << "rays skip the cart's guard and the trigger";
        EXPECT_NEAR(hit->point.y, 0, 1e-3f);
        EXPECT_NEAR(hit->force, 981.0f / 4, 15.0f);
        engine::WheelPose pose = wc.getWorldPose();
        EXPECT_NEAR(pose.position.y, 0.35f, 0.01f) << "the wheel's centre is a radius above the ground";
        EXPECT_NEAR(pose.position.x, wc.transform().position().x, 1e-3f);
    }
    EXPECT_LT(w.body("/Cart").velocity().length(), 0.01f);
}

TEST(Wheels, LiftedCartHangsItsWheelsAtFullTravel) {
    World w(cart());
    w.object("/Cart").transform.setPosition({0, 5, 0});
    // A kinematic body is not pulled down by gravity, so the mounts stay at 4.8. The wheels reach
    // down to 4.8 - 0.3 - 0.35 = 4.15, far above the floor.
    w.body("/Cart").setKinematic(true);
    w.frames(3);
    auto& wc = wheel(w, "FL");
    EXPECT_FALSE(wc.isGrounded());
    EXPECT_FALSE(wc.hit());
    EXPECT_NEAR(wc.getWorldPose().position.y, 5 - 0.2f - 0.3f, 1e-3f);
}

TEST(Wheels, MotorDrivesBrakeStopsSteerTurns) {
    World w(cart());
    w.frames(100);
    for (const char* n : {"RL", "RR"}) wheel(w, n).motorTorque = 30;
    w.frames(100);
    auto& cart = w.object("/Cart");
    EXPECT_GT(cart.transform.position().z, 1.0f) << "forward is +z";
    EXPECT_GT(w.body("/Cart").velocity().z, 1.0f);
    EXPECT_NEAR(cart.transform.position().x, 0, 0.05f) << "straight on";
    EXPECT_GT(wheel(w, "FL").rpm(), 10.0f) << "the wheels roll";

    // The rear motors keep their torque of 30 from the phase before, so the cart drives on through
    // the turn.
    for (const char* n : {"FL", "FR"}) wheel(w, n).steerAngle = 25;
    w.frames(100);
    EXPECT_GT(cart.transform.position().x, 0.3f) << "a positive steer angle turns right";
    float heading = cart.transform.eulerAngles().y;
    // The two bounds together rule out a left turn however the angle is given: -10 fails the lower
    // one, 350 the upper.
    EXPECT_GT(heading, 5.0f);
    EXPECT_LT(heading, 180.0f);
    engine::Vec3 cartRight = cart.transform.right();
    engine::Vec3 wheelRight = wheel(w, "FL").getWorldPose().rotation * engine::Vec3::right();
    // Measured against the cart's own right, since the cart has turned by now. Rounding can lift
    // the dot product of two unit vectors just above 1, where acos gives NaN, hence the min. The
    // angle has no sign, so the cross product below tells the side.
    EXPECT_NEAR(std::acos(std::min(1.0f, engine::dot(cartRight, wheelRight))) * engine::kRad2Deg, 25, 0.5f)
        << "the visual wheel is steered";
    EXPECT_GT(engine::cross(cartRight, wheelRight).y, 0) << "to the right";

    for (const char* n : {"FL", "FR", "RL", "RR"}) {
        wheel(w, n).motorTorque = 0;
        wheel(w, n).brakeTorque = 400;
    }
    w.frames(150);
    EXPECT_LT(w.body("/Cart").velocity().length(), 0.05f) << "the brakes stop it";
}

TEST(Wheels, WheelWithoutABodySaysSoOnceAndStaysPut) {
    World w(scene(R"({"name": "Loose", "position": [0, 1, 0], "components": [{"type": "WheelCollider"}]})"));
    w.frames(3);
    int said = 0;
    for (auto& l : w.engine.log().lines()) said += l.find("WheelCollider on /Loose has no RigidBody") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_FALSE(w.component<engine::WheelCollider>("/Loose").isGrounded());
    // The wheel hangs at full travel below its object: 1 - 0.3 = 0.7.
    EXPECT_NEAR(w.component<engine::WheelCollider>("/Loose").getWorldPose().position.y, 0.7f, 1e-4f);
}

}  // namespace
