// Root motion of an object with a physics body: the walk goes through the body's
// velocity, so it covers the animated distance (drag or none), stops at a wall, stops
// when the animation stands, and leaves gravity to pull.
#include "anim_fixture.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigid_body.h"

using anim_test::walkGraph;
using nlohmann::json;

namespace {

class RootMotionBody : public anim_test::AnimFixture {
protected:
    RootMotionBody() {
        engine::registerPhysicsTypes();
        engine.addSystem(std::make_unique<engine::Physics>(engine));
    }

    // A one-unit robot walking along +z, on a body with these fields, and maybe a wall.
    void loadRobot(const json& body, bool wall, float height = 0) {
        json rigidBody = body;
        rigidBody["type"] = "RigidBody";
        json animator = {{"type", "Animator"}, {"graph", walkGraph()}, {"applyRootMotion", true}};
        json box = {{"type", "BoxCollider"}, {"size", {1, 1, 1}}};
        json robotObject = {{"name", "Robot"}, {"position", {0, height, 0}}, {"components", json::array({animator, rigidBody, box})}};
        json objects = json::array({robotObject});
        if (wall)
            objects.push_back(json{{"name", "Wall"},
                                   {"position", {0, 0, 3}},
                                   {"components", json::array({json{{"type", "BoxCollider"}, {"size", {10, 4, 1}}}})}});
        loadScene({{"format", "bayguard-scene/1"}, {"name", "f"}, {"objects", objects}});
    }
    engine::RigidBody& body() const { return *robot().getComponent<engine::RigidBody>(); }
};

TEST_F(RootMotionBody, CoversTheAnimatedDistanceWithOrWithoutDrag) {
    for (float drag : {0.0f, 10.0f}) {
        SCOPED_TRACE(drag);
        loadRobot({{"useGravity", false}, {"drag", drag}}, false);
        animator().setFloat("forward", 1);
        frames(120);  // 2 s at 1.5 units a second; the body lags by at most a physics step
        EXPECT_NEAR(robot().transform.position().z, 3.0, 1.5 * 0.021);
        EXPECT_NEAR(robot().transform.position().x, 0.0, 1e-4);
        EXPECT_NEAR(body().velocity().z, 1.5 / (1 - drag * 0.02), 1e-3);  // what the drag will take back
    }
}

TEST_F(RootMotionBody, AWallStopsTheWalk) {
    loadRobot({{"useGravity", false}}, true);
    animator().setFloat("forward", 1);
    frames(240);  // 6 units of walking, with a wall 2 units ahead of the robot's front
    EXPECT_LT(robot().transform.position().z, 2.05);
    EXPECT_GT(robot().transform.position().z, 1.8);
}

TEST_F(RootMotionBody, StandingStillStopsTheBody) {
    loadRobot({{"useGravity", false}}, false);
    animator().setFloat("forward", 1);
    frames(60);
    animator().setFloat("forward", 0);
    frames(30);  // the fade back to Idle takes 0.25 s
    float z = robot().transform.position().z;
    frames(60);
    EXPECT_NEAR(robot().transform.position().z, z, 1e-4);
    EXPECT_NEAR(body().velocity().z, 0.0, 1e-4);
}

TEST_F(RootMotionBody, GravityStillPulls) {
    loadRobot({{"useGravity", true}}, false, 10);
    animator().setFloat("forward", 1);
    frames(60);
    EXPECT_LT(robot().transform.position().y, 10 - 4.0);  // about 4.9 units of fall in a second
    EXPECT_NEAR(robot().transform.position().z, 1.5, 0.05);
}

}  // namespace
