// The physics world's bodies: joining and leaving, mass and inertia, the kinematic switch,
// freezing, sleeping, and which shape a body collides as.
#include <algorithm>

#include "engine/physics/internal/world.h"
#include "engine/physics/internal/vehicle.h"
#include "engine/physics/internal/world_helpers.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

void World::add(RigidBody& body) {
    if (body.rec_) return;
    unloading_ = false;  // a new scene is coming in
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.comp = &body;
    b.slot = bodies_.size();
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    info.m_linearDamping = 0;  // drag is applied with the engine's own rule
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(static_cast<int>(Role::Body));
    b.rb->setUserPointer(&b);
    btTransform pose = objectPose(body.gameObject());
    b.rb->setCenterOfMassTransform(pose);
    b.motion.target = pose;
    b.written = pose;
    b.kinematic = body.isKinematic_;
    b.mass = -1;  // forces the first mass update
    applyFields(b);
    addBodyToWorld(b);
    b.rb->setLinearVelocity(toBt(body.velocity_));
    b.rb->setAngularVelocity(toBt(body.angularVelocity_));
    b.version = b.seenVersion = body.transform().version();
    bodyMarks_.hook(b.watch, b.slot);  // before the watch, which may be set at once
    body.transform().watch(b.watch);
    body.rec_ = &b;
    body.world_ = this;
    bodies_.push_back(std::move(rec));
    detachSubtree(body.gameObject());
}

void World::remove(RigidBody& body) {
    BodyRec* b = body.rec_;
    if (!b) return;
    body.velocity_ = toVec3(b->rb->getLinearVelocity());
    body.angularVelocity_ = toVec3(b->rb->getAngularVelocity());
    for (WheelRec* w : std::vector<WheelRec*>(b->wheels)) {
        unplaceWheel(*w);
        pendingWheels_.push_back(w);
    }
    for (ColliderRec* c : std::vector<ColliderRec*>(b->colliders)) {
        unplace(*c);
        pending_.push_back(c);
    }
    b->vehicle.reset();
    removeBodyFromWorld(*b);
    body.transform().unwatch(b->watch);
    body.rec_ = nullptr;
    body.world_ = nullptr;
    const std::size_t slot = b->slot;
    swapErase(bodies_, b);
    // The last body took the slot (or the slot was the last): its mark goes with it.
    if (slot < bodies_.size()) bodyMarks_.moveSlot(bodies_[slot]->watch, bodies_.size(), slot);
    else bodyMarks_.clear(slot);
}

void World::addBodyToWorld(BodyRec& b) { world_->addRigidBody(b.rb.get(), -1, -1); }
void World::removeBodyFromWorld(BodyRec& b) { world_->removeRigidBody(b.rb.get()); }

BodyRec* World::bodyFor(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent())
        for (RigidBody* r : o->getComponents<RigidBody>())
            if (r->rec_ && r->world_ == this) return r->rec_;
    return nullptr;
}

void World::refreshBody(BodyRec& b) {
    b.massDirty = true;
    applyFields(b);
}

// Mass, inertia and the kinematic flags go together: Bullet marks a body of mass 0 as
// static, so the kinematic flag is set after the mass.
void World::updateMass(BodyRec& b) {
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * b.mass);  // a solid ball of radius 0.5
    }
    b.rb->setMassProps(b.kinematic ? 0 : b.mass, inertia);
    int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.rb->setCollisionFlags(flags);
    b.rb->setMotionState(b.kinematic ? &b.motion : nullptr);
    b.rb->updateInertiaTensor();
    b.massDirty = false;
}

// A body with one solid collider at its origin collides as that shape: Bullet then skips
// the compound layer for the commonest body of all. Pairs made for the old shape are
// dropped so Bullet picks the right algorithm.
void World::chooseShape(BodyRec& b) {
    btCompoundShape& compound = *b.compound;
    btCollisionShape* want = &compound;
    if (compound.getNumChildShapes() == 1) {
        const btTransform& t = compound.getChildTransform(0);
        if (t.getOrigin().length2() < 1e-12f && t.getBasis() == btMatrix3x3::getIdentity()) want = compound.getChildShape(0);
    }
    if (b.rb->getCollisionShape() == want) return;
    b.rb->setCollisionShape(want);
    if (b.rb->getBroadphaseHandle()) {
        world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.rb->getBroadphaseHandle(), dispatcher_.get());
        world_->updateSingleAabb(b.rb.get());
    }
}

bool World::fieldsAsApplied(const BodyRec& b) const {
    const RigidBody& r = *b.comp;
    const bool awake = !sleepingAllowed_ || b.kinematic || b.vehicle;
    return r.isKinematic_ == b.kinematic && std::max(r.mass_, 1e-6f) == b.mass && r.freeze_ == b.freeze &&
           !b.massDirty && static_cast<std::int8_t>(awake) == b.awakeAlways;
}

// Runs for each written body at a sync, and when its mass or wheels went dirty. Only this
// function forces a body's activation state, and Bullet never sets or leaves
// DISABLE_DEACTIVATION by itself, so while the keep-awake choice (which changes with the
// kinematic switch, a vehicle, or the sleeping setting) is the one applied last, the
// state still agrees with it and nothing is to do.
void World::applyFields(BodyRec& b) {
    if (fieldsAsApplied(b)) [[likely]]
        return;
    RigidBody& r = *b.comp;
    const std::uint8_t freeze = r.freeze_;
    bool rebuildPairs = false;
    if (r.isKinematic_ != b.kinematic) {
        b.kinematic = r.isKinematic_;
        b.massDirty = true;
        rebuildPairs = true;
        b.motion.target = b.rb->getWorldTransform();
        if (!b.kinematic) b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    }
    float mass = std::max(r.mass_, 1e-6f);
    if (mass != b.mass) {
        b.mass = mass;
        b.massDirty = true;
    }
    if (freeze != b.freeze || b.massDirty) {
        b.freeze = freeze;
        b.rb->setAngularFactor(btVector3(r.freezeRotationX() ? 0 : 1, r.freezeRotationY() ? 0 : 1, r.freezeRotationZ() ? 0 : 1));
        b.rb->setLinearFactor(btVector3(r.freezePositionX() ? 0 : 1, r.freezePositionY() ? 0 : 1, r.freezePositionZ() ? 0 : 1));
    }
    if (b.massDirty) {
        if (rebuildPairs && b.rb->isInWorld()) {
            // Pairs were chosen for the old kind of body; the filter must see it anew.
            removeBodyFromWorld(b);
            updateMass(b);
            addBodyToWorld(b);
        } else {
            updateMass(b);
        }
    }
    bool awakeAlways = !sleepingAllowed_ || b.kinematic || b.vehicle;
    int state = b.rb->getActivationState();
    if (awakeAlways && state != DISABLE_DEACTIVATION) b.rb->forceActivationState(DISABLE_DEACTIVATION);
    if (!awakeAlways && state == DISABLE_DEACTIVATION) b.rb->forceActivationState(ACTIVE_TAG);
    b.awakeAlways = static_cast<std::int8_t>(awakeAlways);
}

}  // namespace engine::detail
