// Camera maths without a GPU: projections of known points, rays back through pixels,
// the main camera's choice and the screen size of the run.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "render_fixture.h"

namespace {

using engine::Camera;
using engine::Vec3;

// With a 90 degree field of view the half-angle is 45 degrees and its tangent 1, so the view
// reaches as far above and below the axis as the point is deep. That keeps the expected numbers in
// the tests easy to work out by hand.
constexpr const char* kOneCamera = R"([
  { "name": "Eye", "tag": "MainCamera", "position": [0, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 90, "near": 0.5, "far": 100 } ] }
])";

// The reference is to a camera in the engine's scene, so the caller must keep its engine alive
// while using it.
Camera& mainCamera(engine::Engine& e) {
    Camera* c = Camera::main(e);
    EXPECT_NE(c, nullptr);
    return *c;
}

struct ViewportCase {
    Vec3 world;
    Vec3 expected;  // viewport x, y and depth
};

// Depth is measured along the view axis, not as the straight distance to the point: (10, 0, 10) is
// about 14.1 units away, yet its expected z is 10.
TEST(CameraMaths, WorldToViewportOfKnownPoints) {
    auto e = render_test::engineWith(kOneCamera);
    engine::RenderWorld::of(*e).setScreenSize(800, 800);  // square: both half-angles 45 degrees
    Camera& cam = mainCamera(*e);
    // At depth 10 the view spans 10 units to each side of the axis. For (-5, -5, 10) that gives
    // 0.5 + (-5 / 10) / 2 = 0.25 on both axes.
    const ViewportCase cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},   // straight ahead
        {{10, 0, 10}, {1.0f, 0.5f, 10}},  // +x is to the right (left-handed, y up)
        {{0, 10, 10}, {0.5f, 1.0f, 10}},  // the top edge
        {{-5, -5, 10}, {0.25f, 0.25f, 10}},
        {{0, 0, -4}, {0.5f, 0.5f, -4}},   // behind: negative depth
    };
    for (const auto& c : cases) {
        Vec3 v = cam.worldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4);
    }
}

TEST(CameraMaths, ScreenPointsFollowTheScreenSize) {
    auto e = render_test::engineWith(kOneCamera);
    Camera& cam = mainCamera(*e);
    EXPECT_EQ(cam.pixelWidth(), 1280);  // the default of a run
    EXPECT_EQ(cam.pixelHeight(), 720);
    // The size changes after the camera has been fetched and its pixel size read, so the next
    // projection must use 640 x 480. A point on the axis then falls on the centre pixel (320, 240)
    // and keeps its depth of 3 units.
    engine::RenderWorld::of(*e).setScreenSize(640, 480);
    Vec3 s = cam.worldToScreenPoint({0, 0, 3});
    EXPECT_NEAR(s.x, 320, 1e-3);
    EXPECT_NEAR(s.y, 240, 1e-3);
    EXPECT_NEAR(s.z, 3, 1e-5);
}

// The camera remembers its last view and field of view: a move, a turn or a zoom between
// two projections in the same frame must show in the second.
TEST(CameraMaths, ProjectionsFollowMovesTurnsAndZoomsAtOnce) {
    auto e = render_test::engineWith(kOneCamera);
    engine::RenderWorld::of(*e).setScreenSize(800, 800);
    Camera& cam = mainCamera(*e);
    engine::Transform& t = cam.transform();
    // The changes are plain function pointers, so the lambdas in the table can't capture anything
    // and get the camera and its transform passed in.
    struct Step {
        const char* what;
        void (*change)(Camera&, engine::Transform&);
        Vec3 world;
        Vec3 expected;
    };
    // Steps build on each other, so their order matters. After the move to x = 5 and the turn
    // towards +x, the point (15, 0, 0) lies 10 units straight ahead. The zoom makes the half-angle
    // 26.565 degrees, whose tangent is 0.5, so the view reaches 5 units up at depth 10 and a
    // height of 2.5 gives 0.5 + (2.5 / 5) / 2 = 0.75.
    const Step steps[] = {
        {"as placed", [](Camera&, engine::Transform&) {}, {5, 0, 10}, {0.75f, 0.5f, 10}},
        {"moved right", [](Camera&, engine::Transform& tr) { tr.setPosition({5, 0, 0}); }, {5, 0, 10}, {0.5f, 0.5f, 10}},
        {"turned 90 degrees right", [](Camera&, engine::Transform& tr) { tr.setRotation(engine::Quat::euler({0, 90, 0})); },
         {15, 0, 0}, {0.5f, 0.5f, 10}},
        {"zoomed to 53.13 degrees", [](Camera& c, engine::Transform&) { c.fieldOfView = 2 * 26.565051f; },
         {15, 2.5f, 0}, {0.5f, 0.75f, 10}},
    };
    for (const auto& s : steps) {
        s.change(cam, t);
        Vec3 v = cam.worldToViewportPoint(s.world);
        EXPECT_NEAR(v.x, s.expected.x, 1e-4) << s.what;
        EXPECT_NEAR(v.y, s.expected.y, 1e-4) << s.what;
        EXPECT_NEAR(v.z, s.expected.z, 1e-4) << s.what;
        // The same point goes through the pixel projection as well. The looser tolerance fits the
        // scale: 1e-4 of a viewport is 0.08 of a pixel on 800 pixels.
        Vec3 p = cam.worldToScreenPoint(s.world);
        EXPECT_NEAR(p.x, s.expected.x * 800, 1e-1) << s.what;
        EXPECT_NEAR(p.y, s.expected.y * 800, 1e-1) << s.what;
    }
}

// A moved and tilted camera on the default wide screen, so that a swapped axis or a forgotten
// aspect ratio can't cancel out as it could with the square, axis-aligned view.
TEST(CameraMaths, RaysThroughPixelsPassThroughTheirPoints) {
    auto e = render_test::engineWith(R"([
      { "name": "Eye", "tag": "MainCamera", "position": [3, 8, -12], "rotation": [25, 30, 0],
        "components": [ { "type": "Camera", "fieldOfView": 55 } ] }
    ])");
    Camera& cam = mainCamera(*e);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 2, 5}, Vec3{-4, 1, 20}}) {
        Vec3 s = cam.worldToScreenPoint(p);
        // The round trip only makes sense for points in front of the camera, since the ray runs
        // forward from the near plane.
        ASSERT_GT(s.z, 0);
        engine::Ray ray = cam.screenPointToRay({s.x, s.y});
        // The ray starts on the near plane and reaches p after the right distance.
        EXPECT_NEAR(cam.worldToViewportPoint(ray.origin).z, cam.nearClip, 1e-3);
        // This lands on p only if the ray points at p and its direction has unit length, so one
        // check covers both.
        Vec3 reached = ray.at(engine::distance(ray.origin, p));
        EXPECT_NEAR(engine::distance(reached, p), 0, 1e-2) << p.x << "," << p.y << "," << p.z;
        // s still carries the depth in z, which is what lets a single pixel be turned back into
        // one world point.
        Vec3 back = cam.screenToWorldPoint(s);
        EXPECT_NEAR(engine::distance(back, p), 0, 1e-3);
    }
}

// The three objects before "First" each miss one condition: the tag, an active object or an
// enabled component.
TEST(CameraMaths, MainCameraIsTheFirstActiveTaggedOne) {
    auto e = render_test::engineWith(R"([
      { "name": "Untagged", "components": [ { "type": "Camera" } ] },
      { "name": "Off", "tag": "MainCamera", "active": false, "components": [ { "type": "Camera" } ] },
      { "name": "Disabled", "tag": "MainCamera", "components": [ { "type": "Camera", "enabled": false } ] },
      { "name": "First", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
      { "name": "Second", "tag": "MainCamera", "components": [ { "type": "Camera" } ] }
    ])");
    ASSERT_NE(Camera::main(*e), nullptr);
    EXPECT_EQ(Camera::main(*e)->gameObject().name, "First");
    e->find("/First")->setActive(false);
    EXPECT_EQ(Camera::main(*e)->gameObject().name, "Second");
    // Here the component is switched off and its object stays active, the other way for a camera
    // to drop out.
    e->find("/Second")->getComponent<Camera>()->setEnabled(false);
    EXPECT_EQ(Camera::main(*e), nullptr);
    // Without a main camera the picture comes from the first live camera.
    ASSERT_NE(engine::RenderWorld::of(*e).viewCamera(), nullptr);
    // "Untagged" is by now the one camera still both active and enabled.
    EXPECT_EQ(engine::RenderWorld::of(*e).viewCamera()->gameObject().name, "Untagged");
}

TEST(CameraMaths, SceneFieldsAreReadAndCheckedByName) {
    auto e = render_test::engineWith(R"([
      { "name": "Eye", "tag": "MainCamera",
        "components": [ { "type": "Camera", "fieldOfView": 40, "near": 1, "far": 250, "clearColor": "#102030",
                          "clearFlags": "SolidColor" } ] }
    ])");
    Camera& cam = mainCamera(*e);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 40);
    EXPECT_FLOAT_EQ(cam.nearClip, 1);
    EXPECT_FLOAT_EQ(cam.farClip, 250);
    // Green is the middle byte of the colour: 0x20 is 32, and 32 / 255 is about 0.125.
    EXPECT_NEAR(cam.clearColor.g, 0x20 / 255.0, 1e-3);
    EXPECT_EQ(cam.clearFlags, engine::ClearFlags::SolidColor);
    // The load has to throw. The message must hold the path to the bad field inside the scene and
    // name a value that would have been accepted, so that a scene's author can correct it.
    try {
        (void)render_test::engineWith(R"([{ "name": "Eye", "components": [ { "type": "Camera", "clearFlags": "Nope" } ] }])");
        FAIL() << "a bad enumeration value loaded";
    } catch (const std::exception& ex) {
        EXPECT_NE(std::string(ex.what()).find("/objects/0/components/0/clearFlags"), std::string::npos) << ex.what();
        EXPECT_NE(std::string(ex.what()).find("SolidColor"), std::string::npos) << ex.what();
    }
}

}  // namespace
