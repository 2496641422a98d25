// The player hub: its start, the switch cooldown, immediate switches with their cameras,
// panels, minimap targets and carried velocity, the animated switch between jet ski and
// robot, refused switches, the keyboard shortcuts and the enemy bar on rescue levels.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/player/tps_controller.h"
#include "player_world.h"

namespace {

using engine::Vec3;
using player_test::World;
using player_test::yawOf;

// The object must carry an AudioSource. Asked straight after a switch, before any frame, this
// shows that the switch itself started the sound.
bool soundPlaying(const World& w, const char* path) {
    return w.at(path).getComponent<engine::AudioSource>()->isPlaying();
}

TEST(Hub, StartsOnTheJetSkiWithTheMapOnItAndTheCrosshairAtRest) {
    World w;
    Character& hub = w.hub();
    EXPECT_EQ(Character::Instance(), &hub);
    EXPECT_EQ(hub.currentController.get(), &w.jetSki());
    EXPECT_EQ(w.mapTarget("/Canvas/Map"), &w.jetSki());
    // The hub finds the player's own Health on /Player, the parent of the forms, so one health is
    // shared by whichever form is live.
    EXPECT_EQ(hub.myHealth.get(), w.at("/Player").getComponent<Health>());
    EXPECT_FALSE(hub.transformedToRobotSide());
    // Horizontally centred, two thirds of the way up a 1280 x 720 screen.
    engine::Vec2 rest = hub.crosshairRest();
    // Half of 1280 is 640 and two thirds of 720 is 480, with y counted from the bottom of the
    // screen.
    EXPECT_EQ(rest.x, 640);
    EXPECT_FLOAT_EQ(rest.y, 480);
    auto* cross = w.at("/Canvas/Crosshair").getComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(cross->pos.x, 640);
    EXPECT_FLOAT_EQ(cross->pos.y, 480);
    EXPECT_FLOAT_EQ(w.at("/Canvas/Health").getComponent<engine::Slider>()->value(), 100);
}

// A player tapping a form button as the level opens gets the form: the cooldown only
// runs between switches.
TEST(Hub, TheFirstSwitchOfALevelAnswersAtOnceAndTheNextWaitsThreeSeconds) {
    World w;
    // Asked before the first frame: a level opens with its switch ready rather than with a
    // cooldown to wait out.
    EXPECT_TRUE(w.hub().switchAllowed());
    w.frame();
    w.hub().ChangeControllerVehicle(1);
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft());
    w.run(2.5);
    // Both ways of switching are tried inside the three seconds, since each has to respect the
    // same cooldown.
    w.hub().ChangeControllerVehicle(0);
    w.hub().ChangeToTransfomer();
    w.frame();
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft());
    EXPECT_FALSE(w.on("/Player/Transformer"));
    // Brings the total just past three seconds since the switch to the aircraft. Had the two
    // refused requests restarted the cooldown, only about 0.6 s would have passed and the next
    // switch would fail.
    w.run(0.6);
    w.hub().ChangeControllerVehicle(0);
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
}

struct CooldownCase {
    int frames;  // of 1/32 s after the last switch
    bool switches;
};

class Cooldown : public ::testing::TestWithParam<CooldownCase> {};

TEST_P(Cooldown, ASwitchIsRefusedUntilThreeSecondsAfterTheLastOne) {
    World w;
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);
    ASSERT_EQ(w.hub().currentController.get(), &w.aircraft());
    // 1/32 is a power of two, so the frame times add up without rounding: 95 frames make 2.96875 s
    // and 96 make exactly 3. That lets the cases pin the limit itself, at which a switch is
    // already allowed.
    for (int i = 0; i < GetParam().frames; ++i) w.frame(1.0 / 32);
    w.hub().ChangeControllerVehicle(0);
    EXPECT_EQ(w.hub().currentController.get() == &w.jetSki(), GetParam().switches)
        << w.hub().timeSinceSwitch() << " s after the last switch";
}

INSTANTIATE_TEST_SUITE_P(Times, Cooldown,
                         ::testing::Values(CooldownCase{1, false}, CooldownCase{93, false},  // 2.906 s
                                           CooldownCase{95, false}, CooldownCase{96, true},  // 3.0 s
                                           CooldownCase{120, true}));

// One row per form. The id is the number passed to ChangeControllerVehicle and also the index into
// the form and panel lists of the test below.
struct SwitchCase {
    int id;
    const char* form;
    const char* camera;  // the one camera left on
    bool crosshair;
    bool flying;
};

class ImmediateSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ImmediateSwitch, TurnsOnTheFormItsCameraAndPanelAndPointsBothMapsAtIt) {
    const SwitchCase& c = GetParam();
    World w;
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(c.id);
    engine::GameObject& form = w.at(std::string("/Player/") + c.form);
    EXPECT_EQ(w.hub().currentController.get(), &form);
    const char* forms[] = {"JetSki", "Aircraft", "Robot"};
    const char* panels[] = {"/Canvas/Controls/JetSki", "/Canvas/Controls/Aircraft", "/Canvas/Controls/Robot"};
    // Both lists are in id order, so exactly the entry at the requested id may be on; the same
    // loop shows that the other two forms and panels went off.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.on(std::string("/Player/") + forms[i]), i == c.id) << forms[i];
        EXPECT_EQ(w.on(panels[i]), i == c.id) << panels[i];
    }
    for (const char* cam : {"/JetSkiCam", "/AirCam", "/RobotCam"})
        EXPECT_EQ(w.on(cam), std::string(cam) == c.camera) << cam;
    EXPECT_EQ(w.on("/Canvas/Crosshair"), c.crosshair);
    EXPECT_EQ(w.hub().flying(), c.flying);
    EXPECT_EQ(w.mapTarget("/Canvas/Map"), &form);
    EXPECT_EQ(w.mapTarget("/Canvas/Radar"), &form);
    EXPECT_TRUE(soundPlaying(w, "/Audio/Transform"));
    // No frame runs between the switch and these checks, so the time is still exactly 0 and
    // everything above took effect inside the call.
    EXPECT_FLOAT_EQ(w.hub().timeSinceSwitch(), 0);
    // The side follows the form reached, so the next transformation does what its
    // button says: from the robot to the jet ski, from the others to the robot.
    EXPECT_EQ(w.hub().transformedToRobotSide(), c.id == 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, ImmediateSwitch,
                         ::testing::Values(SwitchCase{0, "JetSki", "/JetSkiCam", false, false},
                                           SwitchCase{1, "Aircraft", "/AirCam", false, true},
                                           SwitchCase{2, "Robot", "/RobotCam", true, false}),
                         [](const auto& info) { return std::string(info.param.form); });

TEST(Hub, TheNewFormTakesThePlaceAndTheVelocityOfTheOld) {
    World w;
    w.pastCooldown();
    w.jetSki().transform.setPosition({4, 0, -30});
    w.jetSki().transform.setEulerAngles({0, 40, 0});
    w.hub().ChangeControllerVehicle(1);
    EXPECT_NEAR(engine::distance(w.aircraft().transform.position(), {4, 0, -30}), 0, 1e-4f);
    EXPECT_NEAR(yawOf(w.aircraft()), 40, 1e-3f);
    // The aircraft climbs away with a velocity and a heading of its own.
    w.body("/Player/Aircraft").setVelocity({5, 2, 1});
    w.aircraft().transform.setPosition({10, 12, -20});
    // The aircraft keeps flying at its new velocity while the cooldown passes, so it is no longer
    // at (10, 12, -20) when the next switch comes.
    w.pastCooldown();
    ASSERT_NEAR(w.body("/Player/Aircraft").velocity().x, 5, 1e-4f) << "nothing slows the fixture's aircraft";
    w.hub().ChangeControllerVehicle(2);
    Vec3 v = w.body("/Player/Robot").velocity();
    EXPECT_NEAR(v.x, 5, 1e-4f);
    EXPECT_NEAR(v.y, 2, 1e-4f);
    EXPECT_NEAR(v.z, 1, 1e-4f);
    // Compares with where the aircraft is now, not with the position set earlier. Its transform
    // can still be read after it is switched off, and it marks the place the robot took over.
    EXPECT_NEAR(engine::distance(w.robot().transform.position(), w.aircraft().transform.position()), 0, 1e-4f);
}

TEST(Hub, TheJetSkiComesDownLevelAndFacingTheWorldsForwardButKeepsTheVelocity) {
    World w;
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);
    w.aircraft().transform.setPosition({7, 15, -25});
    w.aircraft().transform.setLocalEulerAngles({0, 70, 0});
    w.body("/Player/Aircraft").setVelocity({3, -1, 4});
    w.pastCooldown();
    ASSERT_NEAR(yawOf(w.aircraft()), 70, 0.01f);
    // Taken right before the switch, because the aircraft has been drifting with its velocity
    // since it was placed.
    Vec3 was = w.aircraft().transform.position();
    // Makes sure there is real height to lose, otherwise the check for y = 0 below would prove
    // nothing.
    ASSERT_GT(was.y, 5);
    w.hub().ChangeControllerVehicle(0);
    Vec3 p = w.jetSki().transform.localPosition();
    EXPECT_NEAR(p.x, was.x, 1e-4f);
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, was.z, 1e-4f);
    // The immediate switch drops the aircraft's heading of 70 degrees and leaves the jet ski
    // unrotated. The animated change from the robot differs: there the heading is kept.
    EXPECT_NEAR(engine::angle(w.jetSki().transform.rotation(), engine::Quat::identity()), 0, 1e-3f);
    Vec3 v = w.body("/Player/JetSki").velocity();
    EXPECT_NEAR(v.x, 3, 1e-4f);
    // Only the place is brought down to the water; the downward part of the velocity is carried
    // over like the rest.
    EXPECT_NEAR(v.y, -1, 1e-4f);
    EXPECT_NEAR(v.z, 4, 1e-4f);
}

TEST(Hub, SwitchingToTheLiveFormRestartsItInPlaceWithTheCooldown) {
    World w;
    w.pastCooldown();
    // The jet ski is already live. Asking for it again is still a full switch, with its sound and
    // a new cooldown, and not a request that is ignored.
    w.hub().ChangeControllerVehicle(0);
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_TRUE(w.on("/Player/JetSki"));
    EXPECT_TRUE(soundPlaying(w, "/Audio/Transform"));
    EXPECT_FLOAT_EQ(w.hub().timeSinceSwitch(), 0);
    w.frame();
    w.hub().ChangeControllerVehicle(1);
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki()) << "the cooldown restarted";
}

TEST(Hub, ToTheJetSkiTheAircraftsGearChangeIsCleared) {
    World w;
    w.pastCooldown();
    auto* gear = w.aircraft().getComponent<engine::Animator>();
    // The flag is set by hand while the aircraft is off, so clearing it must not depend on the
    // aircraft being the form that is left.
    gear->setBool("change", true);
    w.hub().ChangeControllerVehicle(0);
    EXPECT_FALSE(gear->getBool("change"));
}

TEST(Transformation, JetSkiToRobotShowsTheRobotsCameraAndPanelAtOnceAndItsBodyWhenTheAnimationEnds) {
    World w;
    w.pastCooldown();
    w.jetSki().transform.setPosition({3, 0.4f, -40});
    w.jetSki().transform.setEulerAngles({0, 30, 0});
    // The change comes in two steps. The call itself moves the hub, camera, panel and crosshair
    // over to the robot and shows the Transformer in its place; the robot's body appears only when
    // the animation ends.
    w.hub().ChangeToTransfomer();
    Character& hub = w.hub();
    EXPECT_TRUE(hub.transformedToRobotSide());
    EXPECT_EQ(hub.currentController.get(), &w.robot());
    Vec3 p = w.robot().transform.position();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    // The jet ski was at 0.4, riding above the water level; x, z and heading are handed over, but
    // the height is reset to 0.
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, -40, 1e-4f);
    EXPECT_NEAR(yawOf(w.robot()), 30, 1e-3f);
    EXPECT_FALSE(w.on("/Player/JetSki"));
    EXPECT_FALSE(w.on("/Player/Robot")) << "the robot comes on when the animation ends";
    EXPECT_TRUE(w.on("/Player/Transformer"));
    EXPECT_NEAR(engine::distance(w.at("/Player/Transformer").transform.position(), p), 0, 1e-4f);
    EXPECT_TRUE(w.on("/RobotCam"));
    EXPECT_FALSE(w.on("/JetSkiCam"));
    EXPECT_TRUE(w.on("/Canvas/Controls/Robot"));
    EXPECT_FALSE(w.on("/Canvas/Controls/JetSki"));
    EXPECT_TRUE(w.on("/Canvas/Crosshair"));
    EXPECT_EQ(hub.bikeAimator->currentStateName(), "BikeToRobot");
    w.run(1.0);
    EXPECT_TRUE(w.on("/Player/Transformer")) << "the 1.5 s animation still plays";
    w.untilTransformed();
    EXPECT_FALSE(w.on("/Player/Transformer"));
    EXPECT_TRUE(w.on("/Player/Robot"));
    // Checked after the animation, when the robot is on and both maps have an object to follow.
    EXPECT_EQ(w.mapTarget("/Canvas/Map"), &w.robot());
    EXPECT_EQ(w.mapTarget("/Canvas/Radar"), &w.robot());
}

TEST(Transformation, RobotToJetSkiShowsNoPanelWhileItPlaysAndLeavesTheJetSkiWhereTheRobotStood) {
    World w;
    w.pastCooldown();
    // The scene starts on the jet ski, so the robot is reached by a first complete transformation,
    // and its cooldown has to pass before the one under test.
    w.hub().ChangeToTransfomer();
    w.untilTransformed();
    w.pastCooldown();
    w.robot().transform.setPosition({-6, 0, -35});
    w.robot().transform.setEulerAngles({0, 50, 0});
    w.hub().ChangeToTransfomer();
    EXPECT_FALSE(w.hub().transformedToRobotSide());
    EXPECT_EQ(w.hub().bikeAimator->currentStateName(), "RobotToBike");
    for (const char* panel : {"/Canvas/Controls/JetSki", "/Canvas/Controls/Aircraft", "/Canvas/Controls/Robot"})
        EXPECT_FALSE(w.on(panel)) << panel;
    // This direction does not mirror the other: towards the robot the camera changes at once,
    // towards the jet ski it changes only at the end, together with the panel.
    EXPECT_TRUE(w.on("/RobotCam")) << "the cameras stay while the animation plays";
    EXPECT_FALSE(w.on("/Canvas/Crosshair")) << "the red crosshair is the robot's";
    w.run(0.5);
    EXPECT_FALSE(w.on("/Canvas/Controls/JetSki"));
    w.untilTransformed();
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_TRUE(w.on("/Player/JetSki"));
    EXPECT_TRUE(w.on("/Canvas/Controls/JetSki"));
    EXPECT_TRUE(w.on("/JetSkiCam"));
    EXPECT_FALSE(w.on("/RobotCam"));
    Vec3 p = w.jetSki().transform.position();
    EXPECT_NEAR(p.x, -6, 0.05f);
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, -35, 0.05f);
    // The jet ski keeps the robot's heading here, unlike after ChangeControllerVehicle(0), which
    // leaves it facing the world's forward.
    EXPECT_NEAR(yawOf(w.jetSki()), 50, 0.5f);
    EXPECT_EQ(w.mapTarget("/Canvas/Map"), &w.jetSki());
    EXPECT_EQ(w.mapTarget("/Canvas/Radar"), &w.jetSki());
}

TEST(Transformation, DuringTheCooldownATransformationChangesNothing) {
    World w;
    w.hub().ChangeControllerVehicle(0);  // starts the cooldown
    // One second is well inside the three that the switch above started, so the request below has
    // to be refused.
    w.run(1);
    ASSERT_FALSE(w.on("/Canvas/Crosshair"));
    w.hub().ChangeToTransfomer();
    EXPECT_FALSE(w.on("/Canvas/Crosshair")) << "no crosshair over the jet ski for a refused request";
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_TRUE(w.on("/Player/JetSki"));
    EXPECT_FALSE(w.on("/Player/Transformer"));
    EXPECT_FALSE(w.hub().transformedToRobotSide());
    EXPECT_TRUE(w.on("/JetSkiCam"));
}

// The robot reached through the aircraft's Robot button: the robot panel's "Jet ski"
// button (the transformation) gives the jet ski at the first press, and so does water.
TEST(Transformation, ARobotReachedAtOnceBecomesTheJetSkiAtTheFirstTransformation) {
    World w;
    w.pastCooldown();
    // Goes to the robot by two immediate switches, so no transformation has run yet and the side
    // can only have come from the form reached.
    w.hub().ChangeControllerVehicle(1);
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(2);
    ASSERT_TRUE(w.hub().transformedToRobotSide());
    ASSERT_TRUE(w.on("/Canvas/Crosshair"));
    w.robot().transform.setPosition({0, 0, -3});  // in the shallows: the jet ski goes only on water
    w.pastCooldown();
    w.hub().ChangeToTransfomer();
    EXPECT_EQ(w.hub().bikeAimator->currentStateName(), "RobotToBike");
    EXPECT_FALSE(w.on("/Canvas/Crosshair")) << "the crosshair goes with the robot";
    w.untilTransformed();
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_TRUE(w.on("/Player/JetSki"));
    EXPECT_FALSE(w.on("/Canvas/Crosshair"));
}

TEST(Transformation, ARobotReachedAtOnceBecomesTheJetSkiWhenItWalksIntoWater) {
    World w;
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(2);
    ASSERT_TRUE(w.hub().transformedToRobotSide());
    // Puts the robot ashore first, so that the later move is a fresh entry into the water.
    w.robot().transform.setPosition({0, 0, 10});  // up on the shore
    // The cooldown has to run out on land; a robot entering the water earlier would have its
    // change refused.
    w.pastCooldown();
    ASSERT_EQ(w.hub().currentController.get(), &w.robot());
    w.robot().transform.setPosition({2, 0.5f, -5});  // into the bay
    // No button or key is used: the few frames let physics notice the water, and that contact
    // alone starts the transformation.
    w.run(0.1);
    EXPECT_FALSE(w.hub().transformedToRobotSide());
    EXPECT_TRUE(w.on("/Player/Transformer"));
    EXPECT_EQ(w.hub().bikeAimator->currentStateName(), "RobotToBike");
    w.untilTransformed();
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_TRUE(w.on("/Player/JetSki"));
    EXPECT_NEAR(w.jetSki().transform.position().y, 0, 0.05f);
}

TEST(Hub, ADeadPlayerCannotSwitch) {
    World w;
    w.pastCooldown();
    // 100 is the whole of the health, so one hit kills. The cooldown is already past, which leaves
    // death as the only reason for the two refusals that follow.
    w.hub().myHealth->TakeDamage(100);
    ASSERT_TRUE(w.hub().myHealth->isDead);
    w.hub().ChangeControllerVehicle(1);
    w.hub().ChangeToTransfomer();
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_FALSE(w.on("/Player/Transformer"));
    // The damage is already counted, but the bar is written during a frame and still shows the old
    // value here.
    EXPECT_EQ(w.at("/Canvas/Health").getComponent<engine::Slider>()->value(), 100) << "shown at the next frame";
    w.frame();
    EXPECT_EQ(w.at("/Canvas/Health").getComponent<engine::Slider>()->value(), 0);
}

TEST(Hub, AFormNumberOutOfRangeIsReportedAndChangesNothing) {
    World w;
    w.pastCooldown();
    // One number just past each end of the valid range 0 to 2.
    for (int id : {3, -1}) {
        w.hub().ChangeControllerVehicle(id);
        EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
        EXPECT_TRUE(w.on("/Player/JetSki"));
        EXPECT_TRUE(w.on("/JetSkiCam"));
        // The message contains the number, so each pass finds its own single report and not the
        // one from the pass before.
        EXPECT_EQ(w.logCount("Character on /Player: ChangeControllerVehicle(" + std::to_string(id) +
                             ") has no such form (forms 0 to 2 are set)"),
                  1);
    }
    w.hub().ChangeControllerVehicle(1);
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft()) << "a refused number leaves the cooldown alone";
}

TEST(Hub, KeysQEAndTSwitchToTheAircraftTheJetSkiAndTransform) {
    World w;
    w.pastCooldown();
    w.key(engine::Key::Q);
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft());
    w.pastCooldown();
    w.key(engine::Key::E);
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    w.pastCooldown();
    w.key(engine::Key::T);
    EXPECT_TRUE(w.on("/Player/Transformer"));
    // The robot counts as the current form from the key press on, although its body stays off
    // until the animation ends.
    EXPECT_EQ(w.hub().currentController.get(), &w.robot());
}

// The jet ski goes only on the water: the robot on land asking for it (E, T, its "Jet
// ski" button) stays the robot; over the water it gets it.
TEST(Hub, TheRobotOnLandGetsNoJetSki) {
    World w;
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(2);
    w.robot().transform.setPosition({0, 0, 10});
    w.frame();
    w.pastCooldown();
    w.key(engine::Key::E);
    EXPECT_EQ(w.hub().currentController.get(), &w.robot()) << "E on land";
    w.key(engine::Key::T);
    w.hub().ChangeToTransfomer();  // the robot panel's "Jet ski" button
    EXPECT_EQ(w.hub().currentController.get(), &w.robot()) << "T or the button on land";
    EXPECT_FALSE(w.on("/Player/Transformer"));
    EXPECT_TRUE(w.on("/Player/Robot"));
    // E, T and the button each leave one line, so all three requests reached the hub and were
    // turned down for the land, not lost on the way.
    EXPECT_EQ(w.logCount("form: no jet ski on land"), 3);
    EXPECT_TRUE(w.hub().switchAllowed()) << "a refused switch leaves the cooldown alone";
    w.hub().ChangeControllerVehicle(1);
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft()) << "the aircraft still takes off from land";
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(2);
    // The same robot and the same key as before with only the place changed: negative z is the
    // bay, positive z the shore.
    w.robot().transform.setPosition({0, 0, -10});
    w.pastCooldown();
    w.key(engine::Key::E);
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki()) << "E over the water";
}

// Behind a panel that pauses the game (the level's instructions, the pause menu) the keys
// switch nothing: the player cannot see the form they would get.
TEST(Hub, KeysSwitchNothingWhileTheGameIsPaused) {
    World w;
    w.pastCooldown();
    // The cooldown was allowed to pass before time stopped, so the pause is the only thing that
    // can hold the keys back.
    w.e->setTimeScale(0);
    for (engine::Key k : {engine::Key::Q, engine::Key::E, engine::Key::T}) w.key(k);
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
    EXPECT_FALSE(w.on("/Player/Transformer"));
    w.e->setTimeScale(1);
    // The same key works once time runs again, which rules out a key that was simply not wired up.
    w.key(engine::Key::Q);
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft());
}

TEST(Hub, LeavingTheWaterBySwitchingDoesNotStartATransformation) {
    World w;
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);  // the jet ski goes off inside the bay
    // Half a second gives the water's exit event time to arrive; it must not be taken for a reason
    // to transform.
    w.run(0.5);
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft());
    EXPECT_FALSE(w.on("/Player/Transformer"));
    EXPECT_FALSE(w.hub().transformedToRobotSide());
}

// Switching a form off takes its colliders out of the water. When a collider sits on a
// child of the form, that exit reaches the form's controller while it is still on, in
// the middle of the switch; it must not start a second one.
TEST(Hub, AFormLeavingTheWaterAsItIsSwitchedOffStartsNoSecondSwitch) {
    // The function edits the scene's JSON, moving the jet ski's collider from the form itself to a
    // new child called Hull.
    World w(2, [](nlohmann::json& doc) {
        for (auto& o : doc["objects"])
            if (o["name"] == "Player") {
                // Relies on the fixture's order: the jet ski is the player's first child and its
                // collider the second component. Reordering either breaks this edit, which the
                // check for the Hull's BoxCollider below would catch.
                nlohmann::json& ski = o["children"][0];
                nlohmann::json& parts = ski["components"];
                // The collider is copied into the child before it is erased from the parent; the
                // other way round, index 1 would already be another component. Adding to
                // "children" leaves `parts` valid, as nlohmann::json keeps object members in a
                // std::map.
                ski["children"].push_back({{"name", "Hull"}, {"components", nlohmann::json::array({parts[1]})}});
                parts.erase(1);
            }
    });
    ASSERT_TRUE(w.at("/Player/JetSki/Hull").getComponent<engine::BoxCollider>());
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);
    // Leaves time for a second switch or a late transformation to show itself before the form is
    // checked.
    w.run(0.5);
    EXPECT_EQ(w.hub().currentController.get(), &w.aircraft());
    EXPECT_TRUE(w.on("/Player/Aircraft"));
    EXPECT_FALSE(w.on("/Player/Transformer"));
    EXPECT_FALSE(w.hub().transformedToRobotSide());
}

struct SliderCase {
    int level;
    bool shownAfter;
};

class EnemyBar : public ::testing::TestWithParam<SliderCase> {};

TEST_P(EnemyBar, IsHiddenEveryFrameOnARescueLevel) {
    World w(GetParam().level);
    // Turned on by hand, so that after one frame a hidden bar means the hub switched it off, and a
    // visible one means the hub left it alone.
    w.at("/Canvas/EnemyHealth").setActive(true);
    w.frame();
    EXPECT_EQ(w.on("/Canvas/EnemyHealth"), GetParam().shownAfter);
}

// Level 1 is the rescue level, where the bar goes; level 2 is the counterpart that shows hiding is
// not done everywhere.
INSTANTIATE_TEST_SUITE_P(Levels, EnemyBar, ::testing::Values(SliderCase{1, false}, SliderCase{2, true}));

}  // namespace
