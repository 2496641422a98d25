// The forms' cameras in the real level scene: every piece of static scenery is on a layer
// their line of sight stops at (so no camera looks through a building or a landmark), and
// the robot's camera stands over its shoulder, so a target ahead of the robot is never
// hidden behind it.
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "game/player/character.h"
#include "game/vehicles/follow_camera.h"
#include "../game_process.h"

namespace {

using engine::Vec3;

class FormCameras : public ::testing::Test {
protected:
    void SetUp() override {
        e = game_test::freshGame();
        GameManager::Instance().CurrentLevel = 3;
        GameManager::Instance().SessionStatus = 1;
        auto& scenes = engine::SceneManager::of(*e);
        scenes.loadNow(*scenes.list().indexOf("GamePlay"));
        e->frame(1.0 / 60);
        LevelManager::Instance()->HideInstruction();
    }
    void TearDown() override {
        e.reset();
        game_test::forgetGameState();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e->frame(1.0 / 60);
    }
    [[nodiscard]] engine::GameObject& object(const char* path) const {
        engine::GameObject* g = e->scene()->find(path);
        if (!g) throw std::runtime_error(std::string("no object ") + path);
        return *g;
    }
    std::unique_ptr<engine::Engine> e;
};

// Static scenery: a solid collider with no body, on a layer that rays hit, and not the
// water (the cameras ride above it).
bool scenery(const engine::Collider& c) {
    const int layer = c.gameObject().layer;
    return !c.isTrigger() && !c.attachedBody() && layer != engine::Layers::kIgnoreRaycast &&
           layer != engine::Layers::kWater;
}

TEST_F(FormCameras, EverySceneryColliderIsOnTheirLineOfSightLayers) {
    const char* cams[] = {"/Cameras/JetSkiCam", "/Cameras/AirCam", "/Cameras/RobotCam"};
    int sceneryCount = 0;
    for (const char* path : cams) {
        const FollowCamera* cam = object(path).getComponent<FollowCamera>();
        ASSERT_NE(cam, nullptr) << path;
        std::string unseen;
        sceneryCount = 0;
        for (auto& root : e->scene()->roots())
            for (const engine::Collider* c : root->getComponentsInChildren<engine::Collider>(true)) {
                if (!scenery(*c)) continue;
                ++sceneryCount;
                if (!cam->lineOfSightMask.contains(c->gameObject().layer))
                    unseen += "\n  " + c->gameObject().path() + " on layer \"" +
                              e->layers().name(c->gameObject().layer) + "\"";
            }
        EXPECT_TRUE(unseen.empty()) << path << " looks through:" << unseen;
    }
    EXPECT_GT(sceneryCount, 20) << "the city's blocks and the old town's ground at least";
}

// Level 3 on foot: with the camera settled behind the robot, the robot stands right of
// the middle of the picture, and a target 5 to 20 m straight ahead shows left of the
// robot's body, not behind it.
TEST_F(FormCameras, TheRobotStandsBesideWhatItAimsAt) {
    frames(186);  // the form switch's cooldown
    Character::Instance()->ChangeControllerVehicle(2);
    frames(90);  // the camera settles behind the robot's heading
    engine::Transform& robot = object("/Player/Robot").transform;
    const auto* camera = object("/Cameras/RobotCam").getComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(object("/Cameras/RobotCam").activeInHierarchy());
    Vec3 flatForward = robot.forward();
    flatForward.y = 0;
    flatForward = flatForward.normalized();
    const Vec3 right = engine::cross(Vec3::up(), flatForward).normalized();
    const Vec3 chest = robot.position() + Vec3{0, 1.4f, 0};
    const float robotLeftEdge = camera->worldToViewportPoint(chest - right * 0.45f).x;
    EXPECT_GT(camera->worldToViewportPoint(chest).x, 0.55f) << "the robot stands right of the middle";
    EXPECT_LT(camera->worldToViewportPoint(chest + right * 0.45f).x, 0.8f) << "and clear of the fire button";
    for (float ahead : {5.0f, 10.0f, 20.0f}) {
        Vec3 target = robot.position() + flatForward * ahead + Vec3{0, 1, 0};
        EXPECT_LT(camera->worldToViewportPoint(target).x, robotLeftEdge) << ahead << " m ahead";
    }
}

}  // namespace
