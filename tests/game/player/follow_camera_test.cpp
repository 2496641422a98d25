// The follow camera: behind and above its target at a fixed pitch, pulled in by walls on
// its line-of-sight layers, turning smoothly the short way to the target's heading
// without overshoot, deaf to the target's pitch and roll; fixed viewpoints in turn; and
// the companion that keeps an object turned to its parent.
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene_loader.h"
#include "game/vehicles/follow_camera.h"

namespace {

using engine::Vec3;

// Builds a fresh engine and a small scene for each test: a target at the origin, a FollowCamera
// aimed at it, and two posed objects that stay idle unless a test names them as viewpoints. Tests
// then move the target and step whole frames.
class Rig {
public:
    // Both strings are spliced into the JSON text, so a non-empty one has to begin with a comma:
    // `extra` follows the last object, `camFields` follows the component's "target" field.
    explicit Rig(const std::string& extra = "", const std::string& camFields = "") {
        engine::EngineConfig config;
        config.logToStderr = false;
        e = bayguard::makeEngine(config);
        engine::Navigation::of(*e).setWalkableLayers(0);
        std::string doc = R"({"format": "bayguard-scene/1", "name": "rig", "objects": [
            {"name": "Target", "position": [0, 0, 0]},
            {"name": "Cam", "components": [{"type": "FollowCamera", "target": "/Target")" +
                          camFields + R"(}]},
            {"name": "View1", "position": [10, 5, 0], "rotation": [0, 90, 0]},
            {"name": "View2", "position": [-10, 8, 3], "rotation": [30, 180, 0]})" +
                          extra + "]}";
        e->switchScene(engine::buildScene(*e, nlohmann::json::parse(doc), "rig.json"));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e->frame(1.0 / 60);
    }
    // The path must name an object of the scene, since the result of the search is dereferenced as
    // it comes.
    [[nodiscard]] engine::GameObject& at(const char* path) const { return *e->scene()->find(path); }
    [[nodiscard]] FollowCamera& cam() const { return *at("/Cam").getComponent<FollowCamera>(); }
    // Reads in [0, 360), so a turn to -60 shows as 300; compare it through deltaAngle, not by
    // subtraction.
    [[nodiscard]] float yaw() const { return at("/Cam").transform.eulerAngles().y; }
    std::unique_ptr<engine::Engine> e;
};

TEST(FollowCamera, StandsFiveBehindAndOneAboveLookingDownTwentyDegrees) {
    Rig r;
    r.at("/Target").transform.setPosition({3, 2, 4});
    r.frames(1);
    Vec3 pivot{3, 3, 4};
    // Pitching (0, 0, -5) down by 20 degrees gives about (0, 1.71, -4.70), so the camera belongs
    // near (3, 4.71, -0.70). One frame is enough to get there: the position is not eased, only the
    // turn is.
    Vec3 expected = pivot + engine::Quat::euler({20, 0, 0}) * Vec3{0, 0, -5};
    EXPECT_NEAR(engine::distance(r.at("/Cam").transform.position(), expected), 0, 1e-4f);
    EXPECT_NEAR(r.at("/Cam").transform.eulerAngles().x, 20, 1e-3f);
}

TEST(FollowCamera, AWallOnItsLineOfSightLayersPullsItIn) {
    const std::string wall = R"(, {"name": "Wall", "position": [0, 1, -2], "components": [
        {"type": "BoxCollider", "size": [10, 10, 0.01]}]})";
    Rig blind(wall);  // no line-of-sight layers: the wall is not looked for
    blind.frames(1);
    EXPECT_NEAR(engine::distance(blind.at("/Cam").transform.position(), {0, 1, 0}), 5, 1e-3f);
    // Angle 0 makes the line of sight level, so it meets the wall squarely: 2 units less half the
    // 0.01 thickness is 1.995, within the tolerance.
    Rig seeing(wall, R"(, "Angle": 0, "lineOfSightMask": ["Default"])");
    seeing.frames(1);
    EXPECT_NEAR(engine::distance(seeing.at("/Cam").transform.position(), {0, 1, 0}), 2, 0.01f);
    // Asked directly with a pivot and a unit direction, the same check returns the allowed
    // distance, not a point.
    EXPECT_NEAR(seeing.cam().AdjustLineOfSight({0, 1, 0}, {0, 0, -1}), 2, 0.01f);
}

// With a margin the camera stops short of the wall, never behind the pivot, and a wall just
// beyond its distance still keeps it the margin clear.
TEST(FollowCamera, AWallMarginKeepsItClearOfTheWall) {
    struct Case {
        float wallAt, expected;
    };
    // With the margin of 0.6: 2 gives 1.4; 0.3 would give -0.3 and is held at 0; 5.3 gives 4.7, so
    // the search must reach past the camera's own distance of 5; 8 would give 7.4 and stays at 5.
    for (const Case c : {Case{2, 1.4f}, Case{0.3f, 0}, Case{5.3f, 4.7f}, Case{8, 5}}) {
        SCOPED_TRACE(c.wallAt);
        const std::string wall = R"(, {"name": "Wall", "position": [0, 1, )" + std::to_string(-c.wallAt) +
                                 R"(], "components": [{"type": "BoxCollider", "size": [10, 10, 0.01]}]})";
        Rig r(wall, R"(, "Angle": 0, "lineOfSightMask": ["Default"], "wallMargin": 0.6)");
        r.frames(1);
        EXPECT_NEAR(engine::distance(r.at("/Cam").transform.position(), {0, 1, 0}), c.expected, 0.02f);
    }
}

TEST(FollowCamera, TurnsSmoothlyTheShortWayAndNeverOvershoots) {
    struct Case {
        float to;       // the target's new heading
        float settled;  // where the camera ends, in its own [0, 360) terms
        bool down;      // turning through smaller angles
    };
    for (Case c : {Case{90, 90, false}, Case{-60, 300, true}}) {
        Rig r;
        // Settles the camera at heading 0 first, so every later angle can be measured from 0.
        r.frames(5);
        r.at("/Target").transform.setEulerAngles({0, c.to, 0});
        r.frames(6);  // a tenth of a second
        float early = r.yaw();
        // deltaAngle is signed: a yaw of 350 reads as -10. Flipping the sign for the downward case
        // lets one check prove both the direction and more than 5 degrees of progress.
        EXPECT_GT(engine::deltaAngle(0, early) * (c.down ? -1.0f : 1.0f), 5) << "under way towards " << c.to;
        EXPECT_LT(std::fabs(engine::deltaAngle(early, c.settled)), std::fabs(c.to) - 5) << "but not there";
        float last = 0;
        // Two more seconds, checked frame by frame, because an overshoot that swings back would
        // not show in the final angle. The 1e-3 allowances only absorb rounding.
        for (int i = 0; i < 120; ++i) {
            r.frames(1);
            float turnedSoFar = std::fabs(engine::deltaAngle(0, r.yaw()));
            EXPECT_LE(turnedSoFar, std::fabs(c.to) + 1e-3f) << "no overshoot";
            EXPECT_GE(turnedSoFar, last - 1e-3f) << "steadily on";
            last = turnedSoFar;
        }
        EXPECT_NEAR(engine::deltaAngle(r.yaw(), c.settled), 0, 0.5f);
    }
}

TEST(FollowCamera, TheTargetsPitchAndRollNeverTiltIt) {
    Rig r;
    // The heading stays 0 while the target pitches and rolls, so the camera should keep its own
    // pitch of 20 and no roll.
    r.at("/Target").transform.setEulerAngles({40, 0, 25});
    r.frames(3);
    Vec3 e = r.at("/Cam").transform.eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    // A roll a hair below zero reads as almost 360, hence deltaAngle.
    EXPECT_NEAR(engine::deltaAngle(0, e.z), 0, 1e-3f);
}

TEST(FollowCamera, TheSwitchButtonCyclesTheViewpointsAndBack) {
    Rig r("", R"(, "cameraSwitchView": ["/View1", "/View2"])");
    r.frames(1);
    r.cam().CameraSwitch();
    // Switch 0 means following and n means the n-th viewpoint, so two viewpoints run 0, 1, 2, 0.
    // The call only changes the number; the camera moves in the next frame.
    EXPECT_EQ(r.cam().Switch, 1);
    r.frames(1);
    EXPECT_NEAR(engine::distance(r.at("/Cam").transform.position(), {10, 5, 0}), 0, 1e-4f) << "placed at once";
    float first = engine::angle(r.at("/Cam").transform.rotation(), r.at("/View1").transform.rotation());
    EXPECT_GT(first, 10) << "but turning over several frames";
    r.frames(60);
    EXPECT_LT(engine::angle(r.at("/Cam").transform.rotation(), r.at("/View1").transform.rotation()), 0.5f);
    r.cam().CameraSwitch();
    EXPECT_EQ(r.cam().Switch, 2);
    r.cam().CameraSwitch();
    EXPECT_EQ(r.cam().Switch, 0);
    r.frames(1);
    EXPECT_NEAR(engine::distance(r.at("/Cam").transform.position(), {0, 1, 0}), 5, 1e-3f) << "following again";
}

TEST(FollowCamera, WithoutViewpointsTheButtonLeavesItFollowing) {
    Rig r;
    r.cam().CameraSwitch();
    // With an empty list the step after 0 is 0 again.
    EXPECT_EQ(r.cam().Switch, 0);
}

TEST(ObjectDelayFollow, KeepsItsObjectTurnedTowardsItsParent) {
    Rig r(R"(, {"name": "Holder", "position": [0, 0, 10], "children": [
        {"name": "Eye", "position": [5, 0, 0], "components": [{"type": "ObjectDelayFollow"}]}]})");
    r.frames(2);
    engine::Transform& eye = r.at("/Holder/Eye").transform;
    // The eye's world position is (5, 0, 10), so the direction to its parent is (-1, 0, 0), a
    // quarter turn from the +z it faces at the start; a dot product of 1 therefore needs a real
    // turn.
    Vec3 toParent = (Vec3{0, 0, 10} - eye.position()).normalized();
    EXPECT_NEAR(engine::dot(eye.forward(), toParent), 1, 1e-4f);
}

}  // namespace
