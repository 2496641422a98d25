// The follow step that every trailing camera shares (the forms' follow cameras and the
// bike camera): the heading smooth-damped to the target's, a fixed downward pitch, a
// pivot over the target (and, by `shoulder`, beside it across the camera's heading), and
// the camera behind the pivot, pulled in by scenery on its line-of-sight layers.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "game/vehicles/rotation_memo.h"

class FollowRig : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float smooth = 0.3f;  // seconds of heading smoothing
    float distance = 5;   // behind the pivot when nothing is in the way
    float height = 1;     // of the pivot above the target's origin
    float Angle = 20;     // fixed downward pitch, degrees
    // How far the pivot stands to the right of the target (negative: to the left), across
    // the camera's heading, so the target stands off the middle of the picture; scenery on
    // the line-of-sight layers beside the target shortens it.
    float shoulder = 0;
    engine::LayerMask lineOfSightMask;
    float wallMargin = 0;  // how far in front of a wall the camera stops, so it never looks through it
    float yVelocity = 0;   // the heading smoothing's rate, kept from frame to frame
    int Switch = 0;        // not 0: the camera does not follow (what it does instead is the camera's own)

    // How far behind the pivot the camera stands this frame.
    [[nodiscard]] float AdjustLineOfSight(engine::Vec3 pivot, engine::Vec3 direction) const;

protected:
    // One step of following `target` (none: the camera stands still) over `dt` seconds.
    void followStep(float dt);

private:
    HeadingOf ownHeading_, targetHeading_;
    EulerRotation pitchAndYaw_;
};

// The distance from `pivot` along `direction` to the first collider on `mask`, at most
// `distance`, less `margin` (never below 0): where a camera stands clear of the walls.
[[nodiscard]] float lineOfSightDistance(engine::Engine& e, engine::Vec3 pivot, engine::Vec3 direction, float distance,
                                        std::uint32_t mask, float margin);
