// The wheels of one body as a Bullet ray-cast vehicle, with a ray caster that skips
// triggers, the vehicle's own colliders and the layers rays leave out. The world updates
// it itself each step rather than as a Bullet action.
// Internal to the physics library.
#pragma once

#include <memory>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/physics/internal/records.h"

namespace engine::detail {

class World;

class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(World& world, BodyRec& body) : world_(world), body_(body) {}
    // Bullet casts one ray per wheel, in wheel order, each update; the count tells which
    // wheel a ray belongs to, so each wheel learns what it stands on.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    void beginUpdate() { next_ = 0; }

private:
    World& world_;
    BodyRec& body_;
    std::size_t next_ = 0;
};

class Vehicle {
public:
    Vehicle(World& world, BodyRec& body);
    [[nodiscard]] btRaycastVehicle& bt() { return *vehicle_; }
    WheelRaycaster raycaster;
    bool active = false;  // updated this step (not while the body is kinematic)

private:
    btRaycastVehicle::btVehicleTuning tuning_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

}  // namespace engine::detail
