// The follow step that the forms' cameras and the bike camera share: both take the same
// step from the same target (damped turn, the short way across +-180 degrees, walls on
// the line-of-sight layers), and the shoulder offset stands the pivot beside the target
// across the camera's heading, only as far as the scenery beside it allows.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene_loader.h"
#include "game/vehicles/bike_camera.h"
#include "game/vehicles/follow_camera.h"

namespace {

using engine::Vec3;

// One target, a form camera and a bike camera on it with the same settings; `extra` adds
// objects (walls).
class TwoCameras {
public:
    explicit TwoCameras(const std::string& fields, const std::string& extra = "") {
        engine::EngineConfig config;
        config.logToStderr = false;
        e = bayguard::makeEngine(config);
        e->system<engine::Navigation>()->setWalkableLayers(0);
        const std::string rig = R"("target": "/Target", "distance": 5, "height": 1, "Angle": 20, "smooth": 0.3)" + fields;
        std::string doc = R"({"format": "bayguard-scene/1", "name": "rig", "objects": [
            {"name": "Target", "position": [0, 0, 0]},
            {"name": "Form", "components": [{"type": "FollowCamera", )" +
                          rig + R"(}]},
            {"name": "Bike", "components": [{"type": "MyBikeCam", )" +
                          rig + "}]}" + extra + "]}";
        e->switchScene(engine::buildScene(*e, nlohmann::json::parse(doc), "rig.json"));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e->frame(1.0 / 60);
    }
    [[nodiscard]] engine::Transform& at(const char* path) const { return e->scene()->find(path)->transform; }
    [[nodiscard]] float yaw(const char* path) const { return at(path).eulerAngles().y; }
    // Both cameras stand and look the same way.
    void expectSame() const {
        EXPECT_LT(engine::distance(at("/Form").position(), at("/Bike").position()), 1e-4f);
        EXPECT_LT(engine::angle(at("/Form").rotation(), at("/Bike").rotation()), 1e-2f);
    }
    std::unique_ptr<engine::Engine> e;
};

const std::string kWallBehind = R"(, {"name": "Wall", "position": [0, 1, -2], "components": [
    {"type": "BoxCollider", "size": [10, 10, 0.01]}]})";

TEST(FollowRig, TheFormCameraAndTheBikeCameraTakeTheSameStep) {
    TwoCameras r(R"(, "lineOfSightMask": ["Default"], "wallMargin": 0.5)", kWallBehind);
    r.at("/Target").setEulerAngles({0, 170, 0});
    r.frames(60);
    r.expectSame();
    r.at("/Target").setEulerAngles({0, -170, 0});
    for (int i = 0; i < 30; ++i) {
        r.frames(1);
        SCOPED_TRACE(i);
        r.expectSame();
    }
}

// Every turn goes the short way: on through 180 from 170 to -170, across 0/360 from 350
// to 10, and the other way round once a turn would be more than half a circle. The camera
// moves steadily, damped (part of the way after a tenth of a second), and stops on the goal.
TEST(FollowRig, TurnsTheShortWayAcrossTheWrapDamped) {
    struct Case {
        float from, to, sign;
    };
    for (const Case c : {Case{170, -170, +1}, Case{-170, 170, -1}, Case{350, 10, +1}, Case{10, -10, -1},
                         Case{0, 179, +1}, Case{0, 181, -1}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        TwoCameras r("");
        r.at("/Target").setEulerAngles({0, c.from, 0});
        r.frames(120);
        ASSERT_NEAR(engine::deltaAngle(r.yaw("/Form"), c.from), 0, 0.05f);
        const float span = std::fabs(engine::deltaAngle(c.from, c.to));
        r.at("/Target").setEulerAngles({0, c.to, 0});
        float last = 0;
        for (int i = 1; i <= 120; ++i) {
            r.frames(1);
            float turned = engine::deltaAngle(c.from, r.yaw("/Form")) * c.sign;
            if (span > 170 && turned < -90) turned += 360;  // past 180 on a near half turn
            ASSERT_GE(turned, last - 1e-3f) << "frame " << i << ": always the same way";
            ASSERT_LE(turned, span + 1e-3f) << "frame " << i << ": never past the goal";
            if (i == 6) {
                EXPECT_GT(turned, 0.05f * span) << "under way after a tenth of a second";
                EXPECT_LT(turned, 0.5f * span) << "but damped, not there at once";
            }
            last = turned;
        }
        EXPECT_NEAR(engine::deltaAngle(r.yaw("/Form"), c.to), 0, 0.05f);
        EXPECT_NEAR(engine::deltaAngle(r.yaw("/Bike"), c.to), 0, 0.05f);
    }
}

// The rig keeps the heading it read last while the rotation stays the same bit for bit,
// and reads it again on any change: a turn after standing still, a return to an old
// rotation, the same rotation written with the other sign.
TEST(FollowRig, TheKeptHeadingIsAlwaysTheRotationsOwn) {
    const engine::Quat y30 = engine::Quat::euler({0, 30, 0}), y60 = engine::Quat::euler({0, 60, 0});
    const engine::Quat wOther{y30.x, y30.y, y30.z, -y30.w};  // only w differs: another heading
    const engine::Quat a = engine::Quat::euler({10, 30, 0}), negA{-a.x, -a.y, -a.z, -a.w};
    HeadingOf heading;
    for (const engine::Quat q : {y30, y30, y60, y60, wOther, y30, a, negA, negA, engine::Quat{}}) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        EXPECT_EQ(heading(q), q.eulerAngles().y);
    }
}

// The same for a rotation from Euler angles (the rig's pitch and yaw, the jet ski's bank):
// the kept rotation is Quat::euler's own for every input, -0 for 0 included.
TEST(FollowRig, TheKeptEulerRotationIsAlwaysTheAnglesOwn) {
    const engine::Vec3 inputs[] = {{20, 30, 0}, {20, 30, 0}, {20, 31, 0}, {20, 30, 0}, {20, 30, -0.0f},
                                   {0, 0, 0},   {-0.0f, 0, 0}, {0, 0, 12}, {0, 0, 12}, {0, 0, 0}};
    EulerRotation rotation;
    for (const engine::Vec3 v : inputs) {
        SCOPED_TRACE(testing::Message() << v.x << " " << v.y << " " << v.z << (std::signbit(v.x) || std::signbit(v.z) ? " (-0)" : ""));
        EXPECT_TRUE(engine::sameBits(rotation(v), engine::Quat::euler(v)));
    }
}

// Straight behind the pivot the camera stops at the first wall on its layers, less the
// margin; a wall on a layer it does not look for is seen through.
TEST(FollowRig, WallsOnTheLineOfSightLayersPullItIn) {
    struct Case {
        const char* fields;
        float expected;
    };
    for (const Case c : {Case{R"(, "Angle": 0, "lineOfSightMask": ["Default"])", 2},
                         Case{R"(, "Angle": 0, "lineOfSightMask": ["Default"], "wallMargin": 0.5)", 1.5f},
                         Case{R"(, "Angle": 0, "lineOfSightMask": ["Water"])", 5}, Case{R"(, "Angle": 0)", 5}}) {
        SCOPED_TRACE(c.fields);
        TwoCameras r(c.fields, kWallBehind);
        r.frames(1);
        for (const char* cam : {"/Form", "/Bike"})
            EXPECT_NEAR(engine::distance(r.at(cam).position(), {0, 1, 0}), c.expected, 0.02f) << cam;
    }
}

// The pivot stands `shoulder` to the right of the target, across the camera's heading
// (not the target's): with the target turned and the camera still turning, the offset
// follows the camera. A wall beside the target keeps the pivot on the near side of it.
TEST(FollowRig, TheShoulderOffsetStandsThePivotBesideTheTarget) {
    struct Case {
        const char* extra;
        float side;  // where the pivot ends up, to the right of the target
    };
    const std::string sideWall = R"(, {"name": "Side", "position": [0.8, 1, 0], "components": [
        {"type": "BoxCollider", "size": [0.01, 10, 10]}]})";
    for (const Case c : {Case{"", 1.2f}, Case{sideWall.c_str(), 0.8f - 0.3f}}) {
        SCOPED_TRACE(c.side);
        TwoCameras r(R"(, "shoulder": 1.2, "lineOfSightMask": ["Default"], "wallMargin": 0.3)", c.extra);
        r.frames(1);
        Vec3 back = engine::Quat::euler({20, 0, 0}) * Vec3{0, 0, -1};
        Vec3 expected = Vec3{c.side, 1, 0} + back * 5;
        EXPECT_LT(engine::distance(r.at("/Form").position(), expected), 0.02f);
        r.expectSame();
    }
    TwoCameras left(R"(, "shoulder": -1)");
    left.at("/Target").setEulerAngles({0, 90, 0});
    left.frames(3);  // the camera is still turning towards 90
    engine::Transform& cam = left.at("/Form");
    Vec3 right = cam.rotation() * Vec3{1, 0, 0};
    Vec3 pivot = cam.position() - cam.rotation() * Vec3{0, 0, -1} * 5;
    EXPECT_LT(engine::distance(pivot, Vec3{0, 1, 0} - right), 1e-3f) << "one unit to the camera's left";
    EXPECT_GT(std::fabs(engine::deltaAngle(cam.eulerAngles().y, 90)), 10) << "while the camera still turns";
}

}  // namespace
