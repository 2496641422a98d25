// The motorbike on the physics engine: balance, drive and gears, brakes, the hand
// brake, steering and lean, input from the engine axes, crashes and death.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/services/motorbike.h"
#include "services_fixture.h"

namespace {

// Seconds in one frame, so 50 steps make one second. The step counts in these tests, and the
// limits that go with them, depend on it.
constexpr double kStep = 0.02;

// Joins JSON text. bikeFields goes straight after the last field, so it must be empty or begin
// with a comma; rotation must be a complete array. The floor's top is at y = 0 and the wheel
// centres start at 0.9 - 0.3 = 0.6, which leaves the tyres of radius 0.33 some 0.27 above it. That
// is why most tests let the bike settle before driving.
std::string bikeScene(const std::string& bikeFields = "", const std::string& rotation = "[0, 0, 0]") {
    return R"([
      { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] },
      { "name": "Bike", "position": [0, 0.9, 0], "rotation": )" +
           rotation + R"(,
        "components": [ { "type": "RigidBody", "mass": 200 }, { "type": "BoxCollider", "size": [0.4, 0.5, 1.8] },
                        { "type": "Motorbike", "frontWheel": "./Front", "rearWheel": "./Rear" )" +
           bikeFields + R"( } ],
        "children": [
          { "name": "Front", "position": [0, -0.3, 0.8], "components": [ { "type": "WheelCollider", "radius": 0.33 } ] },
          { "name": "Rear", "position": [0, -0.3, -0.8], "components": [ { "type": "WheelCollider", "radius": 0.33 } ] } ] }
    ])";
}

struct BikeRig : servicetest::Rig {
    // By default useInput is off, so the engine axes don't overwrite the throttle and steering
    // that a test sets by hand. TheEngineAxesDriveIt passes an empty string to leave it at the
    // component's own default.
    explicit BikeRig(const std::string& fields = R"(, "useInput": false)", const std::string& rotation = "[0, 0, 0]") {
        // The types and the physics system come before load, since the scene names RigidBody,
        // BoxCollider and WheelCollider, and a type that is not registered stops the loading.
        engine::registerPhysicsTypes();
        engine.addSystem(std::make_unique<engine::Physics>(engine));
        load(bikeScene(fields, rotation));
        bike = engine.find("/Bike")->getComponent<engine::Motorbike>();
        body = engine.find("/Bike")->getComponent<engine::RigidBody>();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kStep);
    }
    // The angle between the bike's up and the world's: 0 upright, 90 on its side, the same for
    // left and right. The clamp matters because rounding can push the dot product of two unit
    // vectors just past 1, where acos returns NaN.
    [[nodiscard]] float tilt() const {
        return std::acos(engine::clampf(engine::dot(bike->transform().up(), engine::Vec3::up()), -1, 1)) *
               engine::kRad2Deg;
    }
    // Both are plain pointers into the loaded scene, valid only while the bike's object and
    // components exist.
    engine::Motorbike* bike;
    engine::RigidBody* body;
};

TEST(Motorbike, StandsUprightOnItsWheelsAtRest) {
    BikeRig r;
    r.steps(150);
    EXPECT_LT(r.tilt(), 3);
    engine::Vec3 v = r.body->velocity();
    // Only the horizontal part counts; small movements of the suspension are allowed.
    EXPECT_LT(std::hypot(v.x, v.z), 0.01f) << "it does not creep";
    EXPECT_FALSE(r.bike->crash);
    EXPECT_TRUE(r.engine.find("/Bike/Front")->getComponent<engine::WheelCollider>()->isGrounded());
}

TEST(Motorbike, ThrottleDrivesForwardThroughTheGearsAndBrakesStopIt) {
    BikeRig r;
    r.steps(50);
    r.bike->throttleInput = 1;
    r.steps(300);
    EXPECT_GT(r.bike->forwardSpeed(), 10);
    EXPECT_GT(r.bike->gear(), 1);
    EXPECT_GT(r.bike->transform().position().z, 10);
    EXPECT_NEAR(r.bike->transform().position().x, 0, 0.5f);
    EXPECT_LT(r.tilt(), 10);
    r.bike->throttleInput = -1;
    int stopped = -1;
    // Counts the steps until the speed drops under 0.5. If that never happens stopped stays -1,
    // and the lower bound below fails. The bounds of 150 and 350 steps mean braking for 3 to 7
    // seconds.
    for (int i = 0; i < 400 && stopped < 0; ++i) {
        r.steps(1);
        if (r.bike->forwardSpeed() < 0.5f) stopped = i;
    }
    EXPECT_GT(stopped, 150) << "brakes, not a wall";
    EXPECT_LT(stopped, 350);
    EXPECT_FALSE(r.bike->crash) << "no somersault over the front wheel";
    r.steps(150);  // still held back: it backs off, slowly
    EXPECT_LT(r.bike->forwardSpeed(), -0.5f);
    EXPECT_GT(r.bike->forwardSpeed(), -5);
}

TEST(Motorbike, TheHandBrakeHoldsTheBikeAgainstTheThrottle) {
    BikeRig r;
    r.steps(50);
    r.bike->HandBrake(true);
    r.bike->throttleInput = 1;
    r.steps(150);
    EXPECT_LT(r.bike->forwardSpeed(), 0.2f);
    // Exactly 0: under the hand brake the rear wheel gets no drive at all, instead of the brake
    // having to overpower the motor.
    EXPECT_EQ(r.engine.find("/Bike/Rear")->getComponent<engine::WheelCollider>()->motorTorque, 0);
    r.bike->HandBrake(false);
    r.steps(150);
    EXPECT_GT(r.bike->forwardSpeed(), 3);
}

TEST(Motorbike, SteeringRightTurnsRightAndLeansIntoTheTurn) {
    BikeRig r;
    r.steps(50);
    r.bike->throttleInput = 0.6f;
    r.steps(200);
    r.bike->steerInput = 1;
    r.steps(60);
    float heading = r.bike->transform().eulerAngles().y;
    // Both bounds are needed, because a left turn would appear either as a negative angle or,
    // wrapped round, as one above 180.
    EXPECT_GT(heading, 5);
    EXPECT_LT(heading, 180);  // turned right, not left
    EXPECT_GT(r.bike->transform().position().x, 0.2f);
    EXPECT_GT(r.bike->lean(), 5) << "drawn leaning right";
    EXPECT_LE(r.bike->lean(), r.bike->maxLean);
    // lean is a value apart from the rigid body's rotation; the physics keeps the body nearly
    // upright while the drawn bike tilts.
    EXPECT_LT(r.tilt(), 10) << "the body itself stays upright";
    EXPECT_FALSE(r.bike->crash);
    r.bike->steerInput = -1;
    r.steps(150);
    EXPECT_LT(r.bike->lean(), -5) << "and left the other way";
    EXPECT_FALSE(r.bike->crash);
}

TEST(Motorbike, SteeringNarrowsWithSpeed) {
    BikeRig r;
    auto& front = *r.engine.find("/Bike/Front")->getComponent<engine::WheelCollider>();
    r.steps(50);
    r.bike->steerInput = 1;
    r.steps(1);
    EXPECT_FLOAT_EQ(front.steerAngle, r.bike->maxSteerAngle);  // at a standstill: full lock
    // Steering is released while the bike gains speed, so it runs straight until the angle is
    // measured again.
    r.bike->steerInput = 0;
    r.bike->throttleInput = 1;
    r.steps(250);
    r.bike->steerInput = 1;
    r.steps(1);
    // In a steady turn v * v / r = g * tan(lean), and the radius is r = wheelbase / tan(steer),
    // which gives the formula below. At 15 units a second it is atan(1.6 * 9.81 * 0.70 / 225),
    // about 2.8 degrees.
    float v = r.bike->forwardSpeed();
    // Wheelbase 1.6: the turn a 35 degree lean holds at this speed.
    float expected = std::atan(1.6f * 9.81f * std::tan(35 * engine::kDeg2Rad) / (v * v)) * engine::kRad2Deg;
    EXPECT_NEAR(front.steerAngle, expected, 0.2f);
    // By the same formula, an angle under 5 degrees needs a speed above about 11.2, so this also
    // fails if the bike did not get fast enough.
    EXPECT_LT(front.steerAngle, 5);
}

TEST(Motorbike, TheEngineAxesDriveIt) {
    BikeRig r("");
    r.steps(50);
    engine::InputEvent w;
    w.kind = engine::InputEvent::Kind::Key;
    w.key = engine::Key::W;
    w.down = true;
    // Only the press is sent and no release follows, so the key counts as held through the 150
    // steps.
    engine::Input::of(r.engine).push(w);
    r.steps(150);
    EXPECT_FLOAT_EQ(r.bike->throttleInput, 1);
    EXPECT_GT(r.bike->forwardSpeed(), 3);
}

TEST(Motorbike, TippingOverCrashesAndDeathDisablesOnce) {
    // Starts rolled by 85 degrees, almost flat on its side, so the crash must be noticed within
    // the first few steps.
    BikeRig r(R"(, "useInput": false)", "[0, 0, 85]");
    int crashes = 0, deaths = 0;
    r.bike->onCrash = [&](engine::Motorbike&) { ++crashes; };
    r.bike->onDeath = [&](engine::Motorbike& b) {
        ++deaths;
        EXPECT_TRUE(b.crash);
        // Checked inside the handler: the bike has to be disabled before onDeath is called, not
        // after.
        EXPECT_FALSE(b.enabled());
    };
    r.steps(5);
    EXPECT_TRUE(r.bike->crash);
    EXPECT_EQ(crashes, 1);
    r.steps(50);
    // The bike is still lying there 50 steps later, and the crash must not be reported again.
    EXPECT_EQ(crashes, 1);
    r.bike->Die();
    // The second call has to do nothing, as the counts of the handler and of the log line show.
    r.bike->Die();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(r.bike->enabled());
    EXPECT_EQ(r.count("motorbike: /Bike died"), 1);
}

}  // namespace
