// Wheels: joining the nearest body above them, and driving it as Bullet's ray-cast
// vehicle. Bullet scales the suspension stiffness and damping by the chassis mass, so the
// wheel's spring and damper (newtons per metre, per metre per second) are divided by the
// mass before they go in. The suspension rests at full
// extension: the spring pushes in proportion to how far the wheel is pushed up.
// Springs and dampers are stepped explicitly, so each is capped at what its share of the
// mass can take in one step without overshooting: a stiff damper on a light vehicle
// would otherwise throw it into the air.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/ray_filters.h"
#include "engine/physics/internal/vehicle.h"
#include "engine/physics/internal/world.h"
#include "engine/physics/internal/world_helpers.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine::detail {

namespace {

constexpr float kRollInfluence = 0.1f;  // less roll torque from side grip keeps vehicles upright

// The mount in the body's frame, from the transforms (in step with the body by now).
Vec3 mountOf(const WheelCollider& w, const BodyRec& b) {
    const Transform& t = w.transform();
    const Transform& body = b.comp->transform();
    Vec3 world = t.position() + t.rotation() * scale(t.lossyScale(), w.center);
    return body.rotation().inverse() * (world - body.position());
}

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    WheelRec* wheel = next_ < body_.wheels.size() ? body_.wheels[next_] : nullptr;
    ++next_;
    ClosestHit cb(from, to, {&world_, Layers::kDefaultRaycastMask, false, &body_});
    world_.bt().rayTest(from, to, cb);
    if (wheel) wheel->ground = cb.hasHit() ? cb.collider : nullptr;
    if (!cb.hasHit() || !cb.collider) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return cb.collider;
}

Vehicle::Vehicle(World& world, BodyRec& body) : raycaster(world, body) {
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, body.rb.get(), &raycaster);
    vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
}

void World::rebuildVehicle(BodyRec& b) {
    b.wheelsDirty = false;
    b.vehicle.reset();
    if (b.wheels.empty()) {
        applyFields(b);  // may sleep again
        return;
    }
    b.vehicle = std::make_unique<Vehicle>(*this, b);
    btRaycastVehicle::btVehicleTuning tuning;
    for (std::size_t i = 0; i < b.wheels.size(); ++i) {
        WheelRec& w = *b.wheels[i];
        const WheelCollider& wc = *w.comp;
        w.index = static_cast<int>(i);
        w.mount = mountOf(wc, b);
        // An axle along -x makes Bullet's forward +z.
        b.vehicle->bt().addWheel(toBt(w.mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), wc.suspensionDistance,
                                 wc.radius, tuning, false);
    }
    applyFields(b);  // a vehicle never sleeps
}

void World::beforeVehicles(double dt) {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.vehicle) continue;
        Vehicle& v = *b.vehicle;
        for (WheelRec* w : b.wheels) w->mount = mountOf(*w->comp, b);
        // Bullet divides by the chassis mass, which a kinematic body does not have.
        v.active = !b.kinematic;
        if (!v.active) continue;
        v.raycaster.beginUpdate();
        const auto h = static_cast<float>(dt);
        const auto n = static_cast<float>(b.wheels.size());
        const float springCap = 0.5f / (n * h * h), damperCap = 0.5f / (n * h);
        for (WheelRec* w : b.wheels) {
            const WheelCollider& wc = *w->comp;
            btWheelInfo& info = v.bt().getWheelInfo(w->index);
            float radius = std::max(wc.radius, 1e-3f);
            float travel = std::max(wc.suspensionDistance, 0.0f);
            info.m_chassisConnectionPointCS = toBt(w->mount);
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = travel;
            info.m_maxSuspensionTravelCm = travel * 100;
            info.m_suspensionStiffness = std::min(std::max(wc.suspensionSpring, 0.0f) / b.mass, springCap);
            info.m_wheelsDampingCompression = std::min(std::max(wc.suspensionDamper, 0.0f) / b.mass, damperCap);
            info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
            info.m_frictionSlip = std::max(wc.friction, 0.0f);
            info.m_maxSuspensionForce = 1e9f;
            info.m_rollInfluence = kRollInfluence;
            info.m_engineForce = wc.motorTorque / radius;
            info.m_brake = std::max(wc.brakeTorque, 0.0f) / radius * static_cast<float>(dt);
            info.m_steering = wc.steerAngle * kDeg2Rad;
        }
        // Before gravity and the solver, so a vehicle at rest reads a velocity of zero.
        v.bt().updateVehicle(h);
    }
}

void World::afterVehicles(double dt) {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.vehicle) continue;
        const Quat rot = toQuat(b.rb->getWorldTransform().getRotation());
        for (WheelRec* w : b.wheels) {
            WheelCollider& wc = *w->comp;
            const btWheelInfo& info = b.vehicle->bt().getWheelInfo(w->index);
            const auto& ray = info.m_raycastInfo;
            wc.grounded_ = b.vehicle->active && ray.m_isInContact;
            wc.suspensionLength_ = wc.grounded_ ? ray.m_suspensionLength : wc.suspensionDistance;
            float rate = 0;  // radians per second about the axle
            if (wc.grounded_) {
                wc.hit_.point = toVec3(ray.m_contactPointWS);
                wc.hit_.normal = toVec3(ray.m_contactNormalWS);
                wc.hit_.force = info.m_wheelsSuspensionForce;
                wc.hit_.collider = w->ground ? w->ground->comp : nullptr;
                wc.hit_.forwardSlip = info.m_skidInfo;
                Vec3 forward = rot * (Quat::axisAngle(Vec3::up(), wc.steerAngle) * Vec3::forward());
                btVector3 rel = ray.m_contactPointWS - b.rb->getCenterOfMassPosition();
                rate = dot(toVec3(b.rb->getVelocityInLocalPoint(rel)), forward) / std::max(wc.radius, 1e-3f);
            } else {
                wc.hit_ = {};
                rate = wc.rpm_ * (2 * kPi / 60) * 0.98f;  // a lifted wheel slowly spins down
            }
            wc.spin_ = std::fmod(wc.spin_ + rate * static_cast<float>(dt), 2 * kPi);
            wc.rpm_ = rate * 60 / (2 * kPi);
        }
    }
}

// ---- wheels -------------------------------------------------------------------------

void World::add(WheelCollider& wheel) {
    if (wheel.rec_) return;
    unloading_ = false;
    auto rec = std::make_unique<WheelRec>();
    rec->comp = &wheel;
    rec->slot = wheels_.size();
    wheel.rec_ = rec.get();
    wheel.world_ = this;
    pendingWheels_.push_back(rec.get());
    wheels_.push_back(std::move(rec));
}

void World::remove(WheelCollider& wheel) {
    WheelRec* w = wheel.rec_;
    if (!w) return;
    unplaceWheel(*w);
    std::erase(pendingWheels_, w);
    wheel.rec_ = nullptr;
    wheel.world_ = nullptr;
    wheel.grounded_ = false;
    swapErase(wheels_, w);
}

void World::placeWheel(WheelRec& w) {
    w.placed = true;
    w.body = bodyFor(w.comp->gameObject());
    if (!w.body) {
        warnOnce(w.comp, "physics: WheelCollider on " + w.comp->gameObject().path() +
                             " has no RigidBody on or above its object; it does nothing");
        return;
    }
    w.body->wheels.push_back(&w);
    w.body->wheelsDirty = true;
    bodiesDirty_ = true;
}

void World::unplaceWheel(WheelRec& w) {
    if (w.body) {
        std::erase(w.body->wheels, &w);
        w.body->wheelsDirty = true;
        bodiesDirty_ = true;
    }
    w.body = nullptr;
    w.index = -1;
    w.ground = nullptr;
    w.placed = false;
}

}  // namespace engine::detail
