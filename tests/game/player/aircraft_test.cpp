// The aircraft: the climb lever and the tilt, the nose held within 30 degrees, heading
// steps per frame, thrust only while steering, the crash into the city, the jet ski
// button over water, the first-flight panel, the flying flag and the death that loses the
// level.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/store/store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "game/core/tags.h"
#include "game/vehicles/air_craft.h"
#include "player_world.h"

namespace {

using engine::Vec3;
using player_test::World;
using player_test::yawOf;

void flying(World& w) {
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);
    w.frame();
}

AirCraft& plane(World& w) { return *w.aircraft().getComponent<AirCraft>(); }
engine::Slider& lever(World& w) { return *w.at("/Canvas/Controls/Aircraft/Climb").getComponent<engine::Slider>(); }
// The nose's pitch, + up.
float nose(World& w) { return -engine::deltaAngle(0, w.aircraft().transform.localEulerAngles().x); }
const char* kButton = "/Canvas/Controls/Aircraft/ChangeToJetski";

TEST(Aircraft, HoldingClimbRaisesTheTiltEachFrameButTheNoseStopsAtThirty) {
    World w;
    flying(w);
    lever(w).SetValue(2);
    for (int i = 0; i < 20; ++i) w.frame();
    EXPECT_FLOAT_EQ(plane(w).tilt, 20);
    EXPECT_NEAR(nose(w), 20, 1e-3f);
    for (int i = 0; i < 60; ++i) w.frame();
    EXPECT_FLOAT_EQ(plane(w).tilt, 60);
    EXPECT_NEAR(nose(w), 30, 1e-3f);
    lever(w).SetValue(0);
    for (int i = 0; i < 130; ++i) w.frame();
    EXPECT_FLOAT_EQ(plane(w).tilt, -60);
    EXPECT_NEAR(nose(w), -30, 1e-3f);
}

TEST(Aircraft, BackAtLevelTheTiltDecaysAndTheNoseComesDownOnlyBelowThirty) {
    World w;
    flying(w);
    lever(w).SetValue(2);
    for (int i = 0; i < 70; ++i) w.frame();
    lever(w).SetValue(1);
    w.frame();
    EXPECT_NEAR(plane(w).tilt, 60 * (1 - 0.8f / 60), 1e-3f);
    EXPECT_NEAR(nose(w), 30, 1e-3f);
    w.run(1.5);
    EXPECT_LT(plane(w).tilt, 30);
    EXPECT_NEAR(nose(w), plane(w).tilt, 1e-3f);
}

TEST(Aircraft, ALeverValueOtherThanZeroOneOrTwoKeepsTheClimb) {
    World w;
    flying(w);
    lever(w).SetValue(2);
    w.frame();
    lever(w).SetValue(3);
    for (int i = 0; i < 5; ++i) w.frame();
    EXPECT_EQ(plane(w).vertical, 1);
    EXPECT_FLOAT_EQ(plane(w).tilt, 6);
}

// The per-frame steps are tuned at 60 frames a second and scaled by the frame's length:
// the same second of flight turns and climbs alike at 30, 60 and 120 frames a second.
TEST(Aircraft, TurnAndClimbPerSecondAreTheSameAtEveryFrameRate) {
    for (int fps : {30, 60, 120}) {
        World w;
        flying(w);
        plane(w).roll = 2;
        w.axis("Horizontal", 1);
        lever(w).SetValue(2);
        w.run(0.4, 1.0 / fps);
        EXPECT_NEAR(yawOf(w.aircraft()), 48, 1e-2f) << fps << " fps: 2 degrees per sixtieth of a second";
        EXPECT_NEAR(plane(w).tilt, 24, 1e-2f) << fps << " fps";
        EXPECT_NEAR(engine::deltaAngle(0, w.aircraft().transform.localEulerAngles().z), 0, 1e-4f) << "never banks";
    }
}

TEST(Aircraft, SteeringOrThrottlePushesItForward) {
    for (const char* push : {"Horizontal", "Forward"}) {
        SCOPED_TRACE(push);
        World w;
        flying(w);
        w.run(1);
        EXPECT_NEAR(w.body("/Player/Aircraft").velocity().length(), 0, 1e-4f) << "no input, no thrust";
        w.axis(push, 1);   // the fixture's roll is 0: steering pushes but does not turn
        w.frame(0.02);     // read in this frame's update, pushing from the next step on
        Vec3 v0 = w.body("/Player/Aircraft").velocity();
        for (int i = 0; i < 10; ++i) w.frame(0.02);  // one physics step each
        Vec3 v = w.body("/Player/Aircraft").velocity() - v0;
        EXPECT_NEAR(v.z, 20, 0.01f) << "2 units a second more at every step";
        EXPECT_NEAR(v.x, 0, 1e-4f);
        EXPECT_NEAR(v.y, 0, 1e-4f);
    }
}

// Levelled off (a cut-scene does it) in the middle of a dive, the aircraft flies on flat:
// the lever shows level and no dive is left in the tilt, under thrust or not.
TEST(Aircraft, LevellingOffInADiveLeavesItFlyingFlat) {
    for (bool thrust : {false, true}) {
        SCOPED_TRACE(thrust ? "thrust" : "no thrust");
        World w;
        flying(w);
        w.aircraft().transform.setPosition({0, 20, 0});  // clear of the fixture's ground
        lever(w).SetValue(0);
        w.run(1);
        ASSERT_LT(nose(w), -29);
        plane(w).levelOff();
        EXPECT_EQ(lever(w).value(), 1);
        EXPECT_NEAR(nose(w), 0, 1e-4f);
        const float height = w.aircraft().transform.position().y;
        if (thrust) w.axis("Forward", 1);
        w.run(1);
        EXPECT_NEAR(nose(w), 0, 1e-4f);
        EXPECT_FLOAT_EQ(plane(w).tilt, 0);
        EXPECT_NEAR(w.aircraft().transform.position().y, height, 1e-3f);
    }
}

// With grip, what moves sideways after a turn dies away and the aircraft flies where it points.
TEST(Aircraft, GripTakesTheSidewaysDriftAway) {
    World w;
    flying(w);
    plane(w).grip = 4;
    w.body("/Player/Aircraft").setVelocity({10, 0, 10});  // half of it sideways
    w.run(2);
    Vec3 v = w.body("/Player/Aircraft").velocity();
    EXPECT_NEAR(v.x, 0, 0.05f);
    EXPECT_NEAR(v.z, 10, 0.01f) << "the speed along the nose is kept";
}

// W on the keyboard flies straight; R and F climb and dive, moving the lever as a thumb would.
TEST(Aircraft, TheKeyboardFliesItAsTheOnScreenControlsDo) {
    World w;
    flying(w);
    w.holdKey(engine::Key::W, true);
    w.run(0.5);
    EXPECT_GT(w.body("/Player/Aircraft").velocity().z, 10);
    w.holdKey(engine::Key::R, true);
    w.run(0.2);
    EXPECT_EQ(lever(w).value(), 2);
    EXPECT_GT(plane(w).tilt, 5);
    w.holdKey(engine::Key::R, false);
    w.frame();
    EXPECT_EQ(lever(w).value(), 1) << "letting go levels the lever";
    w.holdKey(engine::Key::F, true);
    w.run(0.1);
    EXPECT_EQ(lever(w).value(), 0);
    EXPECT_EQ(plane(w).vertical, -1);
}

// While a cut-scene hides the controls nothing flies the aircraft, and a control held
// through it counts once it has been let go.
TEST(Aircraft, ControlsHiddenByACutSceneDoNotFlyIt) {
    World w;
    flying(w);
    // The fade a rescue cut-scene gives the controls.
    auto* group = &w.at("/Canvas/Controls").addComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    w.axis("Forward", 1);
    w.run(0.5);
    EXPECT_NEAR(w.body("/Player/Aircraft").velocity().length(), 0, 1e-4f);
    group->alpha = 1;
    group->interactable = true;
    w.run(0.5);
    EXPECT_NEAR(w.body("/Player/Aircraft").velocity().length(), 0, 1e-4f) << "still held from the cut-scene";
    w.axis("Forward", 0);
    w.frame();
    w.axis("Forward", 1);
    w.run(0.2);
    EXPECT_GT(w.body("/Player/Aircraft").velocity().length(), 1);
}

// A block of the city 20 units ahead of the aircraft, in its own group.
engine::GameObject& cityBlock(World& w) {
    engine::GameObject& group = w.e->createObject("Block");
    engine::GameObject& building = w.e->createObject("Building", &group);
    building.tag = tags::City;
    building.transform.setPosition({0, 0, -30});
    building.addComponent<engine::BoxCollider>().setSize({20, 20, 2});
    return group;
}

TEST(Aircraft, CrashingIntoTheCityMakesTheRobotAndHidesTheBlock) {
    World w;
    flying(w);
    engine::GameObject& block = cityBlock(w);
    w.pastCooldown();
    w.axis("Horizontal", 1);
    w.run(1);
    EXPECT_FALSE(block.activeSelf());
    EXPECT_TRUE(w.on("/Player/Transformer"));
    EXPECT_EQ(w.hub().bikeAimator->currentStateName(), "BikeToRobot");
    w.untilTransformed();
    EXPECT_EQ(w.hub().currentController.get(), &w.robot());
    EXPECT_TRUE(w.hub().flying()) << "the animated switch leaves the flying range on";
}

TEST(Aircraft, ACrashDuringTheCooldownStillHidesTheBlockAndTheAircraftFliesOn) {
    World w;
    flying(w);
    engine::GameObject& block = cityBlock(w);
    w.axis("Horizontal", 1);
    w.run(1);
    EXPECT_FALSE(block.activeSelf());
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft());
    EXPECT_TRUE(w.on("/Player/Aircraft"));
    EXPECT_FALSE(w.on("/Player/Transformer"));
}

TEST(Aircraft, TheJetSkiButtonShowsOverTheWaterAndGoesWhenItLeavesTheWaterBed) {
    World w;
    flying(w);
    w.run(0.1);
    EXPECT_TRUE(w.on(kButton)) << "low over the bay";
    w.aircraft().transform.setPosition({0, 30, -50});  // high above
    w.run(0.1);
    w.at(kButton).setActive(false);
    w.aircraft().transform.setPosition({0, 3, -50});
    w.run(0.1);
    EXPECT_TRUE(w.on(kButton)) << "entering the air just over the water";
    w.at(kButton).setActive(false);
    w.aircraft().transform.setPosition({0, -0.4f, -50});  // down on the water bed
    w.run(0.1);
    EXPECT_TRUE(w.on(kButton)) << "touching the water bed";
    w.aircraft().transform.setPosition({0, 3, -50});
    w.run(0.1);
    EXPECT_TRUE(w.on(kButton)) << "lifting off the water bed, still low over the water";
    w.aircraft().transform.setPosition({0, 30, -50});
    w.run(0.1);
    EXPECT_FALSE(w.on(kButton)) << "climbing out of the air over the water";
    w.at(kButton).setActive(false);
    // Becoming the aircraft while already low over the water shows it too.
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(0);
    w.jetSki().transform.setPosition({0, 0, -50});
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);
    w.run(0.1);
    EXPECT_TRUE(w.on(kButton)) << "taking off inside the air over the water";
}

TEST(Aircraft, TheFirstFlightEverShowsItsPanelOnce) {
    World w;
    EXPECT_EQ(w.e->store().getInt("firstTime", 0), 0);
    flying(w);
    EXPECT_TRUE(w.on("/Canvas/FlightHelp"));
    EXPECT_EQ(w.e->store().getInt("firstTime", 0), 1);
    w.run(AirCraft::kHelpSeconds - 0.2);
    EXPECT_TRUE(w.on("/Canvas/FlightHelp"));
    w.run(0.3);
    EXPECT_FALSE(w.on("/Canvas/FlightHelp")) << "it gets out of the way of the flying";
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(0);
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);
    EXPECT_FALSE(w.on("/Canvas/FlightHelp"));
}

TEST(Aircraft, WhileLiveThePlayerCountsAsFlyingAndTheEngineSounds) {
    World w;
    EXPECT_FALSE(GameManager::Instance().jetskiflying);
    flying(w);
    EXPECT_TRUE(GameManager::Instance().jetskiflying);
    EXPECT_TRUE(w.aircraft().getComponent<engine::AudioSource>()->isPlaying());
    auto* gear = w.aircraft().getComponent<engine::Animator>();
    gear->setBool("change", true);
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(0);
    EXPECT_FALSE(GameManager::Instance().jetskiflying);
    EXPECT_FALSE(gear->getBool("change"));
}

TEST(Aircraft, DyingLosesTheLevelAndStopsTheControls) {
    World w;
    flying(w);
    w.hub().myHealth->TakeDamage(150);
    EXPECT_FALSE(plane(w).enabled());
    ASSERT_TRUE(GameManager::Instance().GameStatus.has_value());
    EXPECT_EQ(*GameManager::Instance().GameStatus, "Loose");
    lever(w).SetValue(2);
    w.axis("Horizontal", 1);
    w.run(1);
    EXPECT_EQ(plane(w).tilt, 0) << "the attitude is no longer set";
    EXPECT_NEAR(w.body("/Player/Aircraft").velocity().length(), 0, 1e-4f) << "and nothing pushes";
    w.run(1.1);
    EXPECT_TRUE(w.on("/Canvas/LevelFailed"));
    EXPECT_EQ(w.logCount("analytics: GameFailed_2"), 1);
}

}  // namespace

namespace {

// The robot that finds itself in the bay without walking into it (a crash over the water,
// a switch on the water) stands where it came down; once it walks, it is the jet ski again.
TEST(RobotInTheBay, WalkingInDeepWaterMakesTheJetSki) {
    World w;
    w.pastCooldown();
    w.hub().ChangeToTransfomer();
    w.untilTransformed();
    w.pastCooldown();
    ASSERT_EQ(w.hub().currentController.get(), &w.robot());
    w.run(0.5);
    EXPECT_EQ(w.hub().currentController.get(), &w.robot()) << "standing still it stays the robot";
    w.axis("Vertical", 1);
    w.run(0.3);
    w.axis("Vertical", 0);
    w.untilTransformed();
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
}

}  // namespace
