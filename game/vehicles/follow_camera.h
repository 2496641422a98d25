// The camera rig that trails a target from behind and above: it turns smoothly to the
// target's heading, looks down at a fixed angle and pulls in when scenery on its
// line-of-sight layers stands between. A button cycles it through fixed viewpoints and
// back. ObjectDelayFollow keeps an object turned towards its parent.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/vehicles/layer_mask.h"

class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float smooth = 0.3f;   // seconds of heading smoothing
    float distance = 5;    // behind the pivot when nothing is in the way
    float height = 1;      // of the pivot above the target's origin
    float Angle = 20;      // fixed downward pitch, degrees
    std::vector<engine::Ref<engine::GameObject>> cameraSwitchView;
    LayerMask lineOfSightMask;
    float wallMargin = 0;  // how far in front of a wall the camera stops, so it never looks through it
    float yVelocity = 0;
    int Switch = 0;  // 0 follows; k shows viewpoint k

    void CameraSwitch();
    // How far behind the pivot the camera stands this frame.
    [[nodiscard]] float AdjustLineOfSight(engine::Vec3 pivot, engine::Vec3 direction) const;

protected:
    void onLateUpdate() override;

private:
    void follow(float dt);
};

// The distance from `pivot` along `direction` to the first collider on `mask`, at most
// `distance`, less `margin` (never below 0): where a camera stands clear of the walls.
[[nodiscard]] float lineOfSightDistance(engine::Engine& e, engine::Vec3 pivot, engine::Vec3 direction, float distance,
                                        std::uint32_t mask, float margin);

// The critically damped smoothing of an angle in degrees, taking the shorter way round;
// `velocity` carries the rate from one call to the next.
[[nodiscard]] float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

class ObjectDelayFollow : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> tr;

protected:
    void onStart() override;
    void onLateUpdate() override;
};
