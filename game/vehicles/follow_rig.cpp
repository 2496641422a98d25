// The shared follow step and its line of sight.
#include "game/vehicles/follow_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

float lineOfSightDistance(engine::Engine& e, engine::Vec3 pivot, engine::Vec3 direction, float distance,
                          std::uint32_t mask, float margin) {
    if (mask == 0) return distance;
    engine::Physics& physics = engine::Physics::of(e);
    engine::RaycastQuery ray;
    ray.origin = pivot;
    ray.direction = direction;
    ray.maxDistance = distance + margin;
    ray.layerMask = mask;
    auto hit = physics.raycast(ray);
    if (!hit) return distance;
    return std::clamp(hit->distance - margin, 0.0f, distance);
}

float FollowRig::AdjustLineOfSight(engine::Vec3 pivot, engine::Vec3 direction) const {
    return lineOfSightDistance(engine(), pivot, direction, distance, lineOfSightMask.value, wallMargin);
}

void FollowRig::followStep(float dt) {
    if (!target) return;
    engine::Transform& t = transform();
    float yaw = engine::smoothDampAngle(ownHeading_(t.rotation()), targetHeading_(target->transform.rotation()), yVelocity,
                                        smooth, dt);
    t.setRotation(pitchAndYaw_({Angle, yaw, 0}));
    engine::Vec3 direction = t.rotation() * engine::Vec3{0, 0, -1};
    engine::Vec3 pivot = target->transform.position() + engine::Vec3{0, height, 0};
    if (shoulder != 0) {
        // Beside the target only as far as the scenery there allows, so the line of
        // sight behind never starts inside a wall the target stands against.
        engine::Vec3 side = t.rotation() * engine::Vec3{shoulder > 0 ? 1.0f : -1.0f, 0, 0};
        pivot = pivot + side * lineOfSightDistance(engine(), pivot, side, std::fabs(shoulder), lineOfSightMask.value,
                                                   wallMargin);
    }
    t.setPosition(pivot + direction * AdjustLineOfSight(pivot, direction));
}
