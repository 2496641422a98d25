// The robot on foot: it walks by its animation's root motion where the camera points,
// turns towards its way (or towards the target while aiming), counts as airborne when its
// ground ray misses, turns back into the jet ski in water and loses the level when the
// player dies in it.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/player/tps_controller.h"
#include "player_world.h"

namespace {

using engine::Vec3;
using player_test::World;
using player_test::yawOf;

// The robot live on the shore at (0, 0, 10), facing +z, with the robot camera looking
// the same way from behind and above, pitched down 16 degrees.
void robotOnShore(World& w) {
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(2);
    w.robot().transform.setPosition({0, 0, 10});
    w.body("/Player/Robot").setVelocity({});
    w.run(0.2);
}

TPSController& walker(World& w) { return *w.robot().getComponent<TPSController>(); }
engine::Animator& anim(World& w) { return *w.robot().getComponent<engine::Animator>(); }

TEST(Robot, WalksForwardByItsAnimation) {
    World w;
    robotOnShore(w);
    ASSERT_TRUE(walker(w).isGrounded());
    Vec3 start = w.robot().transform.position();
    w.axis("Vertical", 1);
    w.run(2);
    Vec3 end = w.robot().transform.position();
    EXPECT_EQ(walker(w).playerState, TPSController::State::moving);
    EXPECT_FLOAT_EQ(anim(w).getFloat("forward"), 1);
    EXPECT_EQ(anim(w).currentStateName(), "Walk");
    EXPECT_GT(end.z - start.z, 2.5f) << "the walk moves 1.8 units a second";
    EXPECT_LT(end.z - start.z, 3.7f);
    EXPECT_NEAR(end.x, start.x, 0.05f);
    EXPECT_NEAR(yawOf(w.robot()), 0, 0.5f);
    EXPECT_FLOAT_EQ(w.body("/Player/Robot").drag, 10) << "grounded";
}

TEST(Robot, WithoutInputItStandsIdleAndKeepsItsHeading) {
    World w;
    robotOnShore(w);
    w.robot().transform.setEulerAngles({0, 35, 0});
    Vec3 start = w.robot().transform.position();
    w.run(1);
    EXPECT_EQ(walker(w).playerState, TPSController::State::idle);
    EXPECT_FLOAT_EQ(anim(w).getFloat("forward"), 0);
    EXPECT_NEAR(yawOf(w.robot()), 35, 0.01f);
    EXPECT_NEAR(engine::distance(w.robot().transform.position(), start), 0, 0.05f);
}

TEST(Robot, ADiagonalStillWalksAtFullPaceAndTurnsTheRobotTowardsIt) {
    World w;
    robotOnShore(w);
    w.axis("Vertical", 1);
    w.axis("Horizontal", 1);
    w.run(2);
    // The flattened up vector of a camera pitched 16 degrees is sin 16 long, so the way
    // leans far to the right: atan(1 / sin 16).
    float expected = std::atan2(1.0f, std::sin(16 * engine::kDeg2Rad)) * engine::kRad2Deg;
    EXPECT_FLOAT_EQ(anim(w).getFloat("forward"), 1);
    EXPECT_FLOAT_EQ(anim(w).getFloat("turn"), 0);
    EXPECT_NEAR(yawOf(w.robot()), expected, 1.0f);
}

// A side key turns the robot by a rate that rises while it is held: a tap lines a shot
// up by a few degrees, a long hold swings the robot round; the on-screen stick above
// still points the way at once.
struct KeyTurnCase {
    engine::Key key;
    double seconds;
    float minYaw, maxYaw;  // degrees turned, signed
};

class KeyTurn : public ::testing::TestWithParam<KeyTurnCase> {};

TEST_P(KeyTurn, TurnsByHowLongTheKeyIsHeld) {
    const KeyTurnCase& c = GetParam();
    World w;
    robotOnShore(w);
    Vec3 start = w.robot().transform.position();
    w.holdKey(c.key, true);
    w.run(c.seconds);
    w.holdKey(c.key, false);
    w.run(0.5);
    float yaw = yawOf(w.robot());
    EXPECT_GE(yaw, c.minYaw);
    EXPECT_LE(yaw, c.maxYaw);
    EXPECT_LT(engine::distance(w.robot().transform.position(), start), 0.3f) << "a side key alone turns on the spot";
}

INSTANTIATE_TEST_SUITE_P(Holds, KeyTurn, ::testing::Values(
    KeyTurnCase{engine::Key::D, 0.1, 2, 8},
    KeyTurnCase{engine::Key::Left, 0.1, -8, -2},
    KeyTurnCase{engine::Key::A, 0.5, -60, -25},
    KeyTurnCase{engine::Key::Right, 1.0, 90, 150}));

TEST(Robot, WalkingOnWithASideKeyCurvesAndKeepsTheNewHeading) {
    World w;
    robotOnShore(w);
    w.holdKey(engine::Key::W, true);
    w.run(0.5);
    w.holdKey(engine::Key::D, true);
    w.run(0.4);
    w.holdKey(engine::Key::D, false);
    w.run(0.1);
    float turned = yawOf(w.robot());
    EXPECT_GT(turned, 15);
    EXPECT_LT(turned, 45);
    Vec3 from = w.robot().transform.position();
    w.run(1.5);
    Vec3 to = w.robot().transform.position();
    EXPECT_NEAR(yawOf(w.robot()), turned, 1.0f) << "W alone keeps the heading the key left";
    float way = std::atan2(to.x - from.x, to.z - from.z) * engine::kRad2Deg;
    EXPECT_NEAR(way, turned, 6.0f);
    EXPECT_GT(engine::distance(from, to), 1.5f);
}

struct AimCase {
    float horizontal, vertical;
    float forward, turn;
};

class AimingWalk : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimingWalk, MovesRelativeToItsOwnFacingWhileItFacesTheTarget) {
    World w;
    robotOnShore(w);
    w.hub().enableAutoAim = false;
    w.hub().aiming = true;
    w.hub().direction = {0, 0, 10};  // the target straight ahead
    w.axis("Horizontal", GetParam().horizontal);
    w.axis("Vertical", GetParam().vertical);
    w.frame();
    EXPECT_TRUE(anim(w).getBool("aiming"));
    EXPECT_NEAR(anim(w).getFloat("forward"), GetParam().forward, 1e-3f);
    EXPECT_NEAR(anim(w).getFloat("turn"), GetParam().turn, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Inputs, AimingWalk,
                         ::testing::Values(AimCase{0, -1, -1, 0}, AimCase{1, 0, 0, 1}, AimCase{-1, 0, 0, -1},
                                           AimCase{0, 0, 0, 0}));

TEST(Robot, AimingWithoutInputItKeepsTurningTowardsTheTarget) {
    World w;
    robotOnShore(w);
    w.hub().enableAutoAim = false;
    w.hub().aiming = true;
    w.hub().direction = {10, 3, 0};
    w.run(0.1);
    float early = yawOf(w.robot());
    w.run(1.5);
    EXPECT_GT(early, 5);
    EXPECT_NEAR(yawOf(w.robot()), 90, 0.5f);
    EXPECT_FLOAT_EQ(anim(w).getFloat("forward"), 0);
    EXPECT_EQ(walker(w).playerState, TPSController::State::idle);
}

TEST(Robot, WithALevelCameraForwardInputGivesNoDirection) {
    World w;
    w.at("/RobotCam").transform.setEulerAngles({0, 0, 0});
    robotOnShore(w);
    w.axis("Vertical", 1);
    w.run(0.5);
    EXPECT_EQ(walker(w).playerState, TPSController::State::moving);
    EXPECT_NEAR(walker(w).movement().length(), 0, 1e-6f);
    EXPECT_FLOAT_EQ(anim(w).getFloat("forward"), 0);
    EXPECT_NEAR(yawOf(w.robot()), 0, 0.01f);
}

struct GroundCase {
    float distance;
    bool grounded;
    float drag;
};

class GroundRay : public ::testing::TestWithParam<GroundCase> {};

TEST_P(GroundRay, StartsOneUnitUpAndMustReachBelowTheFeet) {
    World w;
    robotOnShore(w);
    walker(w).groundCheckDistance = GetParam().distance;
    // Just above the ground, so the ground lies below the robot's origin.
    w.robot().transform.setPosition({0, 0.05f, 10});
    w.axis("Vertical", 1);
    w.frame();
    EXPECT_EQ(walker(w).isGrounded(), GetParam().grounded);
    EXPECT_FLOAT_EQ(w.body("/Player/Robot").drag, GetParam().drag);
    // Airborne, the animation keeps the values it had: still standing.
    EXPECT_FLOAT_EQ(anim(w).getFloat("forward"), GetParam().grounded ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Lengths, GroundRay,
                         ::testing::Values(GroundCase{1.0f, false, 0}, GroundCase{1.2f, true, 10}));

TEST(Robot, WalkingIntoWaterTurnsItIntoTheJetSkiWhereItStood) {
    World w;
    w.pastCooldown();
    w.hub().ChangeToTransfomer();  // jet ski to robot: the robot side of the transformation
    w.untilTransformed();
    w.robot().transform.setPosition({0, 0, 10});
    w.pastCooldown();
    w.robot().transform.setPosition({4, 0.3f, -3});
    w.run(0.1);
    ASSERT_TRUE(w.on("/Player/Transformer"));
    EXPECT_EQ(w.hub().bikeAimator->currentStateName(), "RobotToBike");
    w.untilTransformed();
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_NEAR(w.jetSki().transform.position().x, 4, 0.05f);
    EXPECT_NEAR(w.jetSki().transform.position().z, -3, 0.05f);
}

TEST(Robot, WaterWithinThreeSecondsOfTheLastSwitchChangesNothing) {
    World w;
    robotOnShore(w);
    w.robot().transform.setPosition({0, 0.3f, -3});
    w.run(0.3);
    EXPECT_FALSE(w.on("/Player/Transformer"));
    EXPECT_EQ(w.hub().currentController.get(), &w.robot());
    EXPECT_TRUE(w.on("/Player/Robot"));
}

TEST(Robot, DyingPlaysTheDeathAndLosesTheLevel) {
    World w;
    robotOnShore(w);
    w.hub().myHealth->TakeDamage(100);
    EXPECT_FALSE(walker(w).enabled());
    EXPECT_EQ(anim(w).currentStateName(), "Death");
    ASSERT_TRUE(GameManager::Instance().GameStatus.has_value());
    EXPECT_EQ(*GameManager::Instance().GameStatus, "Loose");
    w.axis("Vertical", 1);
    Vec3 p = w.robot().transform.position();
    w.run(1.0);
    EXPECT_EQ(walker(w).playerState, TPSController::State::idle) << "the controller stays off";
    EXPECT_FLOAT_EQ(anim(w).getFloat("forward"), 0);
    EXPECT_NEAR(engine::distance(w.robot().transform.position(), p), 0, 0.05f);
    w.run(0.9);
    EXPECT_FALSE(w.on("/Canvas/LevelFailed"));
    w.run(0.2);
    EXPECT_TRUE(w.on("/Canvas/LevelFailed")) << "the level check ends the level two seconds later";
    EXPECT_EQ(w.logCount("analytics: GameFailed_2"), 1);
}

}  // namespace
