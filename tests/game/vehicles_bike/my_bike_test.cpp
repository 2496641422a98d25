// MyBike: the push along the nose, the turn that grows with the square of the speed, the
// lean, and the visual wheels kept on the wheel colliders.
#include <fmt/format.h>

#include "bike_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicles/bike.h"

namespace {

struct BikeSpec {
    const char* name = "Bike";
    float x = 0;
    float mass = 100;
    float speed = 4;
    float steerAmount = 50;
    bool gravity = false;
    float y = 5;
};

// A bike with a body, two wheel colliders and two visual wheels that start far away.
std::string bikeJson(const BikeSpec& b) {
    return fmt::format(R"({{ "name": "{0}", "position": [{1}, {6}, 0],
      "components": [ {{ "type": "RigidBody", "mass": {2}, "useGravity": {5}, "angularDrag": 0, "freezeRotationZ": {5} }},
                      {{ "type": "BoxCollider", "size": [0.4, 0.5, 1.6] }},
                      {{ "type": "MyBike", "speed": {3}, "steerAmount": {4}, "frontWheel": "./Front", "rearWHeel": "./Rear",
                         "frontWheelTrans": "./FrontMesh", "rearWHeelTrans": "./RearMesh" }} ],
      "children": [
        {{ "name": "Front", "position": [0, -0.3, 0.75], "components": [ {{ "type": "WheelCollider", "radius": 0.33 }} ] }},
        {{ "name": "Rear", "position": [0, -0.3, -0.75], "components": [ {{ "type": "WheelCollider", "radius": 0.33 }} ] }},
        {{ "name": "FrontMesh", "position": [5, 5, 5] }}, {{ "name": "RearMesh", "position": [-5, 5, 5] }} ] }})",
                       b.name, b.x, b.mass, b.speed, b.steerAmount, b.gravity ? "true" : "false", b.y);
}

class MyBikeTest : public BikeWorld {
protected:
    void oneBike(const BikeSpec& b) { scene("[" + bikeJson(b) + "]"); }
    MyBike& bike(const char* path = "/Bike") { return component<MyBike>(path); }
    engine::RigidBody& body(const char* path = "/Bike") { return component<engine::RigidBody>(path); }
    float heading(const char* path = "/Bike") { return signedAngle(object(path).transform.eulerAngles().y); }
    float roll(const char* path = "/Bike") { return signedAngle(object(path).transform.eulerAngles().z); }
};

TEST_F(MyBikeTest, TakesItsBodyAtStartAndReadsTheAxes) {
    oneBike({});
    axis("Vertical", 1);
    axis("Horizontal", -0.5f);
    frames(1);
    EXPECT_EQ(bike().bikeRigibody.get(), &body());
    EXPECT_FLOAT_EQ(bike().forward, 1);
    EXPECT_FLOAT_EQ(bike().turn, -0.5f);
    axis("Vertical", 0);
    frames(1);
    EXPECT_FLOAT_EQ(bike().forward, 0);
}

// The push is added each frame in proportion to the frame's length (tuned at 60 frames a
// second), so one second of full throttle gives about 60 x speed x step of velocity
// whatever the frame rate: the same ground at 30, 60 and 120 frames a second.
TEST_F(MyBikeTest, FullThrottlePushesAlongTheNoseAlikeAtEveryFrameRate) {
    struct Case { int fps; float speed; float yaw; };
    float at60 = 0;
    for (Case c : {Case{60, 5, 0}, Case{30, 5, 0}, Case{120, 5, 0}, Case{60, 3, 90}}) {
        SCOPED_TRACE(fmt::format("{} fps, speed {}, facing {}", c.fps, c.speed, c.yaw));
        SetUp();
        oneBike({.speed = c.speed});
        object("/Bike").transform.setEulerAngles({0, c.yaw, 0});
        engine::Vec3 start = object("/Bike").transform.position();
        axis("Vertical", 1);
        run(1.0, 1.0 / c.fps);
        engine::Vec3 nose = engine::Quat::euler({0, c.yaw, 0}) * engine::Vec3::forward();
        engine::Vec3 v = body().velocity();
        float expected = 60 * c.speed * 0.02f;
        EXPECT_NEAR(engine::dot(v, nose), expected, 2 * c.speed * 0.02f + 1e-3f);
        EXPECT_NEAR((v - nose * engine::dot(v, nose)).length(), 0, 1e-3f) << "only along the nose";
        float ground = engine::dot(object("/Bike").transform.position() - start, nose);
        if (c.fps == 60 && c.speed == 5) {
            at60 = ground;
        } else if (c.speed == 5) {
            EXPECT_NEAR(ground / at60, 1, 0.03f) << "the same ground as at 60 fps";
        }
        TearDown();
    }
}

TEST_F(MyBikeTest, ThePushIgnoresTheMass) {
    scene("[" + bikeJson({.name = "Light", .x = 0, .mass = 1}) + "," + bikeJson({.name = "Heavy", .x = 10, .mass = 80}) + "]");
    axis("Vertical", 1);
    run(0.5);
    float light = body("/Light").velocity().z, heavy = body("/Heavy").velocity().z;
    EXPECT_GT(light, 1.0f);
    EXPECT_NEAR(light, heavy, 1e-4f);
}

TEST_F(MyBikeTest, ReverseThrottlePushesBackwards) {
    oneBike({});
    axis("Vertical", -1);
    run(0.5);
    EXPECT_LT(body().velocity().z, -1.0f);
}

// Heading change per frame = turn x steerAmount x dt x v^2 / speed; here steerAmount x dt
// = 1 degree and speed 4.
TEST_F(MyBikeTest, TheTurnRateGrowsWithTheSquareOfTheSpeed) {
    struct Case { float v; float turn; float perFrame; };
    for (Case c : {Case{0, 1, 0}, Case{2, 1, 1}, Case{4, 1, 4}, Case{4, -1, -4}, Case{-2, 1, 1}}) {
        SCOPED_TRACE(fmt::format("speed {}, turn {}", c.v, c.turn));
        SetUp();
        oneBike({.speed = 4, .steerAmount = 50});
        frames(1, 0.02);
        body().setVelocity({0, 0, c.v});
        axis("Horizontal", c.turn);
        frames(10, 0.02);
        EXPECT_NEAR(heading(), 10 * c.perFrame, 0.05f);
        TearDown();
    }
}

TEST_F(MyBikeTest, DoublingTheSpeedQuadruplesTheTurnRate) {
    scene("[" + bikeJson({.name = "Slow", .x = 0}) + "," + bikeJson({.name = "Fast", .x = 10}) + "]");
    frames(1, 0.02);
    body("/Slow").setVelocity({0, 0, 1.5f});
    body("/Fast").setVelocity({0, 0, 3.0f});
    axis("Horizontal", 1);
    frames(5, 0.02);
    ASSERT_GT(heading("/Slow"), 0.5f);
    EXPECT_NEAR(heading("/Fast") / heading("/Slow"), 4.0f, 0.01f);
}

// A standing bike does not turn but rolls to -clamp(steerAmount / 60, -10, 10) (its
// lean at 60 frames a second, whatever the frame rate), and the roll is gone in the frame
// the steering is let go.
TEST_F(MyBikeTest, LeansIntoTheSteeringAtMostTenDegreesAndStraightensAtOnce) {
    struct Case { float steerAmount; float turn; float roll; };
    for (Case c : {Case{60, 1, -1}, Case{60, -1, 1}, Case{60, 0.5f, -0.5f}, Case{1200, 1, -10}, Case{1200, -1, 10}}) {
        SCOPED_TRACE(fmt::format("steerAmount {}, turn {}", c.steerAmount, c.turn));
        SetUp();
        oneBike({.steerAmount = c.steerAmount});
        axis("Horizontal", c.turn);
        frames(3);
        EXPECT_NEAR(roll(), c.roll, 1e-3f);
        EXPECT_NEAR(heading(), 0, 1e-4f) << "a standing bike keeps its heading";
        axis("Horizontal", 0);
        frames(1);
        EXPECT_NEAR(roll(), 0, 1e-4f);
        TearDown();
    }
}

TEST_F(MyBikeTest, TheLeanKeepsThePitchAndHeadingOfTheBike) {
    oneBike({});
    object("/Bike").transform.setEulerAngles({-8, 30, 25});
    axis("Horizontal", 1);
    frames(1, 0.02);
    engine::Vec3 euler = object("/Bike").transform.eulerAngles();
    EXPECT_NEAR(signedAngle(euler.x), -8, 0.05f);
    EXPECT_NEAR(euler.y, 30, 0.05f);
    EXPECT_NEAR(signedAngle(euler.z), -50.0f / 60, 1e-3f) << "the roll of 25 is replaced by the lean";
}

TEST_F(MyBikeTest, TheVisualWheelsSitOnTheWheelColliders) {
    scene(R"([ { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [50, 1, 50] } ] },
               )" + bikeJson({.mass = 150, .gravity = true, .y = 0.75f}) + "]");
    axis("Vertical", 1);
    run(1.0);
    for (auto [wheel, mesh] : {std::pair{"/Bike/Front", "/Bike/FrontMesh"}, std::pair{"/Bike/Rear", "/Bike/RearMesh"}}) {
        SCOPED_TRACE(wheel);
        engine::WheelPose pose = component<engine::WheelCollider>(wheel).getWorldPose();
        engine::Transform& t = object(mesh).transform;
        // Copied at the start of the last physics step, so one step behind the simulation.
        EXPECT_LT(engine::distance(t.position(), pose.position), 0.2f);
        EXPECT_LT(engine::angle(t.rotation(), pose.rotation), 30.0f);
        EXPECT_NEAR(t.position().y, pose.position.y, 0.02f);
    }
    EXPECT_GT(body().velocity().z, 1.0f) << "the bike rolls on its wheels";
}

TEST_F(MyBikeTest, ASpeedOfZeroIsRefusedInAScene) {
    try {
        oneBike({.speed = 0});
        FAIL() << "the scene loaded";
    } catch (const engine::DataError& err) {
        EXPECT_NE(std::string(err.what()).find("fixture: /objects/0/components/2/speed: speed must be above 0, got 0"),
                  std::string::npos)
            << err.what();
    }
}

TEST_F(MyBikeTest, ABikeLeftWithoutSpeedOrPartsSaysSoAndNeitherSpinsNorFails) {
    scene(R"([ { "name": "Bike", "position": [0, 5, 0], "components": [ { "type": "RigidBody", "useGravity": false },
                                                                         { "type": "MyBike", "steerAmount": 50 } ] } ])");
    frames(1, 0.02);
    body().setVelocity({0, 0, 3});
    axis("Vertical", 1);
    axis("Horizontal", 1);
    frames(10, 0.02);
    EXPECT_EQ(count("MyBike: /Bike: speed must be above 0, got 0"), 1);
    EXPECT_EQ(count("MyBike: /Bike: frontWheel and rearWHeel must both be set"), 1);
    EXPECT_EQ(count("MyBike: /Bike: frontWheelTrans and rearWHeelTrans must both be set"), 1);
    EXPECT_NEAR(heading(), 0, 1e-4f) << "no turn without a speed to divide by";
    EXPECT_NEAR(roll(), -50.0f / 60, 1e-3f) << "the lean still shows the steering";
    EXPECT_NEAR(body().velocity().z, 3, 1e-4f);
}

}  // namespace

namespace {

// A lean of its own shows on a bike whose steering is tuned small: it grows with the speed
// up to its full amount at 8 units a second, and never passes 10 degrees.
TEST_F(MyBikeTest, ALeanAmountLeansHarderTheFasterItGoes) {
    struct Case { float lean; float speed; float roll; };
    for (Case c : {Case{8, 8, -8}, Case{8, 4, -4}, Case{8, 0, 0}, Case{30, 12, -10}}) {
        SCOPED_TRACE(fmt::format("leanAmount {}, {} units a second", c.lean, c.speed));
        SetUp();
        oneBike({.steerAmount = 3});
        bike().leanAmount = c.lean;
        frames(1);
        body().setVelocity({0, 0, c.speed});
        axis("Horizontal", 1);
        frames(1);
        EXPECT_NEAR(roll(), c.roll, 0.05f);
        TearDown();
    }
}

}  // namespace
