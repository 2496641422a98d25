// A jointed model drawn from its animation pose: the joint objects the Animator turns
// carry boxes, and the picture follows the pose frame by frame.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_world.h"
#include "render_fixture.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

// An arm hanging from a joint at the origin; the "gear" joint of the aircraft's graph
// swings it up by 90 degrees about x when "change" is set.
constexpr const char* kArm = R"([
  { "name": "Camera", "tag": "MainCamera", "position": [-12, 0, 0], "rotation": [0, 90, 0],
    "components": [ { "type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor", "clearColor": [0, 0, 0] } ] },
  { "name": "Model", "components": [ { "type": "Animator", "graph": "anim/aircraft", "bindJoints": true } ],
    "children": [ { "name": "gear", "children": [
      { "name": "Arm", "position": [0, -2, 0], "scale": [0.6, 4, 0.6],
        "components": [ { "type": "MeshRenderer", "mesh": "box", "material": { "color": [1, 1, 0] } } ] } ] } ] }
])";

bool yellowAt(const engine::RgbaImage& img, engine::Engine& e, engine::Vec3 world) {
    engine::Vec3 s = engine::Camera::main(e)->worldToScreenPoint(world);
    std::uint32_t p = img.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    return (p >> 24) > 120 && ((p >> 16) & 255) > 120 && ((p >> 8) & 255) < 60;
}

TEST(JointedModel, TheDrawnArmFollowsThePose) {
    static bool registered = [] {
        engine::registerAnimTypes();
        return true;
    }();
    (void)registered;
    std::string error;
    render_test::noShaderCacheWrites();
    auto offscreen = engine::OffscreenRenderer::create(kWidth, kHeight, error);
    ASSERT_NE(offscreen, nullptr) << "offscreen rendering must work on this machine: " << error;

    render_test::registerOnce();
    engine::EngineConfig config;
    config.logToStderr = false;
    config.contentDir = BAYGUARD_CONTENT_DIR;
    engine::Engine e(config);
    e.addSystem(std::make_unique<engine::Animation>(e));
    e.switchScene(engine::buildScene(e, nlohmann::json::parse(std::string("{\"format\": \"bayguard-scene/1\", "
                                                                          "\"name\": \"Arm\", \"objects\": ") +
                                                              kArm + "}"),
                                     "fixture"));
    engine::RenderWorld::of(e).setScreenSize(kWidth, kHeight);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e.frame(1.0 / 60);
            offscreen->render(e);
        }
        return offscreen->pixels();
    };
    engine::RgbaImage down = frames(10);
    EXPECT_TRUE(yellowAt(down, e, {0, -3, 0})) << "the arm hangs below the joint";
    EXPECT_FALSE(yellowAt(down, e, {0, 0, 3}));

    e.find("/Model")->getComponent<engine::Animator>()->setBool("change", true);
    engine::RgbaImage up = frames(90);  // GearUp: 0.8 s from 0 to -90 degrees about x
    EXPECT_FALSE(yellowAt(up, e, {0, -3, 0})) << "the arm left where it hung";
    EXPECT_TRUE(yellowAt(up, e, {0, 0, 3})) << "turned -90 degrees about x, it points along +z";
}

}  // namespace
