// MyBikeCam: the follow step behind and above the bike, the line of sight, the righting
// key G with its two-second cooldown, the restart key R, and a missing target.
#include <fmt/format.h>

#include "bike_world.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicles/bike_camera.h"

namespace {

using engine::Vec3;

// A bike in the air (no gravity) and the camera that follows it; `extra` adds objects.
std::string cameraScene(const std::string& camFields = "", const std::string& extra = "") {
    // Doubled braces are literal JSON braces to fmt; the two single pairs take `camFields` and
    // `extra`. Both land right after a finished value, so a non-empty argument must begin with its
    // own comma.
    return fmt::format(R"([
      {{ "name": "Bike", "position": [0, 2, 0], "components": [ {{ "type": "RigidBody", "mass": 1000, "useGravity": false }},
                                                                {{ "type": "BoxCollider", "size": [0.4, 0.5, 1.6] }} ] }},
      {{ "name": "Camera", "components": [ {{ "type": "MyBikeCam", "target": "/Bike" {} }} ] }} {} ])",
                       camFields, extra);
}

// The accessors look their object up by path on each call, so they find the new objects after a
// scene is rebuilt or restarted; a wrong path throws instead of returning null.
class BikeCamera : public BikeWorld {
protected:
    MyBikeCam& cam() { return component<MyBikeCam>("/Camera"); }
    engine::Transform& camT() { return object("/Camera").transform; }
    engine::GameObject& bike() { return object("/Bike"); }
    engine::RigidBody& body() { return component<engine::RigidBody>("/Bike"); }
    float camHeading() { return signedAngle(camT().eulerAngles().y); }
    // Where the camera stands behind the bike's pivot at `distance`, looking down 20 degrees.
    Vec3 behind(float heading, float distance) {
        // The pivot is one unit up in world space, so a rolled or pitched bike does not move it.
        // With the bike at (0, 2, 0), heading 0 and distance 5, the arm is 5 * (0, sin 20, -cos
        // 20) = (0, 1.71, -4.70), which puts the camera at about (0, 4.71, -4.70).
        Vec3 pivot = bike().transform.position() + Vec3{0, 1, 0};
        return pivot + engine::Quat::euler({20, heading, 0}) * Vec3{0, 0, -1} * distance;
    }
};

TEST_F(BikeCamera, StandsFiveBehindAndOneAboveLookingDownTwentyDegrees) {
    scene(cameraScene());
    frames(1);
    EXPECT_EQ(cam().myRigidbody.get(), &body());
    EXPECT_LT(engine::distance(camT().position(), behind(0, 5)), 1e-4f);
    EXPECT_NEAR(camT().eulerAngles().x, 20, 1e-3f);
    EXPECT_NEAR(signedAngle(camT().eulerAngles().z), 0, 1e-3f);
    // The bike moving on: the camera keeps the same place behind it.
    body().setVelocity({0, 0, 6});
    run(1.0);
    EXPECT_GT(bike().transform.position().z, 5.0f);
    // At 6 units a second one 0.02 s step covers 0.12 units, so the 0.15 tolerance admits a lag of
    // one step but not of two.
    EXPECT_LT(engine::distance(camT().position(), behind(0, 5)), 0.15f) << "at most one physics step behind";
}

TEST_F(BikeCamera, TurnsToTheBikesHeadingSmoothlyTheShortWayWithoutOvershoot) {
    struct Case { float yaw; float sign; };
    // 270 is the same heading as -90, so the short way there is the negative turn; a camera that
    // went the long way would fail the sign check.
    for (Case c : {Case{90, 1}, Case{-90, -1}, Case{270, -1}}) {
        SCOPED_TRACE(fmt::format("bike turned to {}", c.yaw));
        // A fresh engine for each case, so no heading or smoothing carries over. The framework
        // also runs SetUp and TearDown around the whole body, so both must bear being repeated.
        SetUp();
        scene(cameraScene());
        frames(1);
        bike().transform.setEulerAngles({25, c.yaw, 40});  // pitch and roll must not tilt the camera
        float target = signedAngle(c.yaw), last = 0;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            float h = camHeading();
            // Multiplying by the sign lets one comparison serve both directions: going from -10 to
            // -20 with sign -1 compares 20 against 10. The small slack absorbs float noise once
            // the camera has settled.
            EXPECT_GE(h * c.sign, last * c.sign - 1e-3f) << "frame " << i;
            EXPECT_LE(std::fabs(h), std::fabs(target) + 1e-3f) << "frame " << i;
            last = h;
            // Index 17 is the eighteenth frame, and 18 / 60 = 0.3 s.
            if (i == 17) {
                EXPECT_GT(std::fabs(h), 20.0f) << "well on its way after 0.3 s";
                EXPECT_LT(std::fabs(h), 80.0f) << "but not there yet";
            }
        }
        EXPECT_NEAR(camHeading(), target, 0.5f);
        EXPECT_NEAR(camT().eulerAngles().x, 20, 1e-3f);
        EXPECT_NEAR(signedAngle(camT().eulerAngles().z), 0, 1e-3f);
        TearDown();
    }
}

TEST_F(BikeCamera, AWallOnTheSightLayersPullsItIn) {
    // The wall's near face is where the line back from the pivot has run 2 units.
    float face = -2 * std::cos(20 * engine::kDeg2Rad);
    // The box is centred on its position and 0.2 thick, so the centre goes 0.1 beyond the near
    // face: the face is at z = -1.879 and the centre at -1.979.
    std::string wall = fmt::format(R"(, {{ "name": "Wall", "position": [0, 0, {}], "components": [ {{ "type": "BoxCollider", "size": [20, 20, 0.2] }} ] }})",
                                   face - 0.1f);
    struct Case { const char* mask; float distance; };
    // The wall names no layer of its own. Only the mask with "Default" sees it and shortens the
    // distance to 2; with no mask given, or with another layer, the camera stays at the full 5.
    for (Case c : {Case{"", 5}, Case{R"(, "lineOfSightMask": ["Default"])", 2}, Case{R"(, "lineOfSightMask": ["Water"])", 5}}) {
        SCOPED_TRACE(c.mask);
        SetUp();
        scene(cameraScene(c.mask, wall));
        frames(2);
        EXPECT_LT(engine::distance(camT().position(), behind(0, c.distance)), 1e-3f);
        TearDown();
    }
}

TEST_F(BikeCamera, ABadSightLayerStopsTheLoadNamingIt) {
    // Caught by hand because the wording matters: the message has to lead to the exact entry, here
    // object 1 (the camera), component 0, mask entry 0. FAIL covers a load that goes through
    // without an error.
    try {
        scene(cameraScene(R"(, "lineOfSightMask": ["Nowhere"])"));
        FAIL() << "the scene loaded";
    } catch (const engine::DataError& err) {
        EXPECT_NE(std::string(err.what()).find("fixture: /objects/1/components/0/lineOfSightMask/0: no layer named \"Nowhere\""),
                  std::string::npos)
            << err.what();
    }
}

TEST_F(BikeCamera, GRightsTheBikeFacingTheCameraOnlyOnceInTwoSeconds) {
    scene(cameraScene());
    frames(1);
    cam().Switch = 1;  // the camera holds its own heading while the bike lies turned
    // The camera faces 10 and the bike 45, so the rotation after righting shows which of the two
    // headings was used.
    camT().setEulerAngles({20, 10, 0});
    bike().transform.setEulerAngles({0, 45, 80});
    frames(1);
    press(engine::Key::G);
    // The cooldown is set to 2 and already counted down within the frame of the press, so one
    // frame of 1/60 s is gone.
    EXPECT_NEAR(cam().restTime, 2 - 1.0f / 60, 1e-5f);
    // Two frames last 0.033 s, longer than one 0.02 s physics step, so the step that turns the
    // force into velocity has run. Without gravity the velocity then stays for the later checks.
    frames(2);
    // 500000 N over one 0.02 s step on 1000 kg.
    EXPECT_NEAR(body().velocity().y, 10, 1e-3f);
    EXPECT_LT(engine::angle(bike().transform.rotation(), engine::Quat::euler({0, 10, 0})), 0.05f)
        << "upright, facing the camera's heading and not its own";
    run(1.0);
    // 63 frames have run since the first press, about 1.05 s, so this one comes well before the
    // two seconds are over.
    press(engine::Key::G);
    frames(2);
    EXPECT_NEAR(body().velocity().y, 10, 1e-3f) << "the second press is inside the cooldown";
    run(1.0);
    // By now 126 frames, or 2.1 s, have passed. The exact comparison holds because the cooldown
    // stops at zero and does not run below it.
    EXPECT_EQ(cam().restTime, 0.0f);
    press(engine::Key::G);
    frames(2);
    // The second push adds its 10 to the 10 still there from the first.
    EXPECT_NEAR(body().velocity().y, 20, 1e-3f) << "ready again after two seconds";
}

TEST_F(BikeCamera, RestBikeDuringTheCooldownDoesNothingAndTheCooldownFollowsGameTime) {
    scene(cameraScene());
    frames(1);
    cam().restTime = 0.5f;
    cam().RestBike();
    frames(2);
    EXPECT_NEAR(body().velocity().y, 0, 1e-5f);
    // Of the 0.5 s, the two frames above used 0.033; the 60 frames at time scale 0 must use
    // nothing more.
    e->setTimeScale(0);
    frames(60);
    EXPECT_NEAR(cam().restTime, 0.5f - 2.0f / 60, 1e-4f) << "a frozen clock holds the cooldown";
    e->setTimeScale(1);
    run(0.5);
    EXPECT_EQ(cam().restTime, 0.0f);
    cam().RestBike();
    frames(2);
    EXPECT_NEAR(body().velocity().y, 10, 1e-3f);
}

TEST_F(BikeCamera, RRestartsTheSceneFromItsFile) {
    sceneFile("camera_reload.json");
    frames(1);
    // A Ref turns false when its object is destroyed, where a plain reference would be left
    // dangling by the restart.
    engine::Ref<engine::GameObject> old = &bike();
    bike().transform.setPosition({30, 2, 30});
    press(engine::Key::R);
    EXPECT_FALSE(old) << "the old scene is gone at the end of the frame";
    // One log line comes from the first load and one from the restart.
    EXPECT_EQ(count("scene: CameraReload"), 2);
    // The lookup by path now finds the newly loaded bike, and its position shows that the move to
    // (30, 2, 30) was not carried over.
    EXPECT_LT(engine::distance(bike().transform.position(), {0, 2, 0}), 1e-4f);
}

TEST_F(BikeCamera, WithoutATargetItStandsStillAndReadsNoKeys) {
    scene(R"([ { "name": "Camera", "position": [1, 2, 3], "components": [ { "type": "MyBikeCam", "target": null } ] } ])");
    frames(1);
    engine::Ref<engine::GameObject> camera = &object("/Camera");
    // A cooldown above zero shows whether time is still counted: if the update ran at all, ten
    // frames would lower it.
    cam().restTime = 1;
    press(engine::Key::R);
    frames(10);
    ASSERT_TRUE(camera) << "R restarted nothing";
    EXPECT_EQ(camT().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(cam().restTime, 1.0f) << "nothing runs without a target";
}

TEST_F(BikeCamera, ATargetDestroyedUnderwayLeavesTheCameraWhereItWas) {
    scene(cameraScene());
    frames(5);
    Vec3 at = camT().position();
    e->destroy(bike());
    frames(10);
    EXPECT_FALSE(cam().target);
    // Exact equality is meant here: without a target the camera must not be moved at all, not even
    // by a last bit of smoothing.
    EXPECT_EQ(camT().position(), at);
}

TEST_F(BikeCamera, ATargetWithoutABodyIsFollowedButCannotBeRighted) {
    scene(R"([ { "name": "Marker", "position": [0, 0, 10] },
               { "name": "Camera", "components": [ { "type": "MyBikeCam", "target": "/Marker" } ] } ])");
    frames(1);
    press(engine::Key::G);
    // The second press is not held back by a cooldown, as none was started, so a count of one
    // shows that the message is given only once.
    press(engine::Key::G);
    EXPECT_EQ(count("MyBikeCam: /Camera: the target has no RigidBody to right"), 1);
    EXPECT_EQ(cam().restTime, 0.0f);
    // `behind` looks up /Bike, which this scene does not have, so the pivot is written out: the
    // marker at (0, 0, 10) plus one unit up.
    Vec3 pivot{0, 1, 10};
    EXPECT_LT(engine::distance(camT().position(), pivot + engine::Quat::euler({20, 0, 0}) * Vec3{0, 0, -5}), 1e-4f);
}

}  // namespace
