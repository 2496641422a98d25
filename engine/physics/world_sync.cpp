// One physics step, and keeping bodies and transforms in step around it: moves made by
// code go into the world before the step, dynamic bodies write their pose back after it.
// Velocities are integrated here rather than by Bullet so forces, gravity and drag follow
// the engine's rules exactly: v += (g + F/m) * step + impulses, then v *= 1 - drag * step.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/shapes.h"
#include "engine/physics/internal/world.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

namespace {

bool sameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

bool closeTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

// Whether the collider's own fields (not its object's scale: that needs a transform walk)
// differ from those it was placed with. Switches on the kind it was built as, which a
// collider never changes, so the check costs no virtual call. Float compares: -0 for 0
// is no change, a NaN always is.
bool fieldsChanged(const ColliderRec& c) {
    const Collider& comp = *c.comp;
    if (comp.isTrigger() != c.key.trigger || !(comp.center() == c.center)) return true;
    switch (c.key.kind) {
        case ColliderShape::Box: return !(static_cast<const BoxCollider&>(comp).size() == c.key.dims);
        case ColliderShape::Sphere: return static_cast<const SphereCollider&>(comp).radius() != c.key.dims.x;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(comp);
            return cap.radius() != c.key.dims.x || cap.height() != c.key.dims.y;
        }
        case ColliderShape::Mesh: return static_cast<const MeshCollider&>(comp).mesh() != c.key.mesh;
    }
    return false;
}

btVector3 factorScale(const btVector3& v, const btVector3& f) { return {v.x() * f.x(), v.y() * f.y(), v.z() * f.z()}; }

}  // namespace

void World::step(double dt) {
    Scene* scene = engine_.scene();
    if (!scene) return;
    inStep_ = true;
    syncFromTransforms(true);
    beforeVehicles(dt);
    integrateVelocities(dt);
    triggerTouches_.clear();
    world_->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    writeBack();
    afterVehicles(dt);
    syncedFrame_ = engine_.time().frame;
    syncedPhysicsTime_ = engine_.time().physicsTime;
    collectContacts();
    ++steps_;
    inStep_ = false;
}

void World::prepareQuery() {
    flushPending();
    if (inStep_) return;
    const Time& t = engine_.time();
    if (t.frame == syncedFrame_ && t.physicsTime == syncedPhysicsTime_) return;
    syncFromTransforms(false);
    syncedFrame_ = t.frame;
    syncedPhysicsTime_ = t.physicsTime;
}

void World::syncFromTransforms(bool applyMoves) {
    flushPending();
    // Only bodies whose transform moved, whose mirrored fields were written or that were
    // asked to move are marked; the others would find nothing to do. Visited in list order.
    bodyMarks_.drain([this, applyMoves](std::size_t slot) {
        BodyRec& b = *bodies_[slot];
        applyFields(b);
        syncBody(b, applyMoves);
        const RigidBody& r = *b.comp;
        if (r.hasMovePosition_ || r.hasMoveRotation_) bodyMarks_.mark(slot);  // the move waits for the step
    });
    // Only the colliders whose transform moved or whose fields were written are marked;
    // the rest are as placed. They are visited in list order, as Bullet must see them.
    // Only a watched transform's change can change its version: an unset watch means
    // the collider's pose is as placed (it was marked for a field write alone).
    // moveCollider leaves the list as it is (a rebuild only queues the collider again).
    colliderMarks_.drain([this](std::size_t slot) {
        ColliderRec& c = *colliders_[slot];
        if (!c.attached) return;  // queued: placed afresh, fields and pose alike
        const bool rebuild = fieldsChanged(c);
        if (!rebuild && !c.watch.moved) return;
        c.watch.moved = false;
        const std::uint64_t v = c.transform->version();
        if (rebuild || v != c.version) moveCollider(c, v, rebuild);
    });
    flushPending();  // colliders that had to be rebuilt
    for (auto& b : bodies_) placeFollowers(*b);
}

void World::syncBody(BodyRec& b, bool applyMoves) {
    RigidBody& r = *b.comp;
    bool moves = applyMoves && (r.hasMovePosition_ || r.hasMoveRotation_);
    if (!b.watch.moved && !moves) return;
    b.watch.moved = false;
    std::uint64_t v = r.transform().version();
    bool moved = v != b.version;
    if (!moved && !moves) return;
    btTransform pose = b.rb->getWorldTransform();
    if (moved) {
        pose = toBt(r.transform().position(), r.transform().rotation());
        b.version = v;
    }
    if (moves) {
        if (r.hasMovePosition_) pose.setOrigin(toBt(r.movePosition_));
        if (r.hasMoveRotation_) pose.setRotation(toBt(r.moveRotation_.normalized()));
        r.hasMovePosition_ = r.hasMoveRotation_ = false;
        if (b.kinematic) b.writeKinematic = true;
    }
    if (b.kinematic) {
        // Bullet takes the kinematic velocity from the last step's pose to this target.
        b.motion.target = pose;
        b.rb->setWorldTransform(pose);
    } else {
        btTransform keep = b.rb->getInterpolationWorldTransform();
        b.rb->setCenterOfMassTransform(pose);
        if (moves && !moved) b.rb->setInterpolationWorldTransform(keep);
        b.rb->activate(true);
    }
    if (moved) b.written = pose;
    world_->updateSingleAabb(b.rb.get());
}

void World::moveCollider(ColliderRec& c, std::uint64_t version, bool rebuild) {
    Collider& comp = *c.comp;
    c.version = version;
    if (!rebuild && comp.gameObject().parent() != c.parent) rebuild = bodyFor(comp.gameObject()) != c.body;
    c.parent = comp.gameObject().parent();
    // Each part of the object's world pose is read once: a collider moves with its body's
    // object more often than on its own.
    const Transform& t = comp.gameObject().transform;
    const Vec3 lossy = t.lossyScale();
    if (!rebuild) rebuild = !(shapeScale(lossy) == c.key.scale);
    if (rebuild) {
        unplace(c);
        pending_.push_back(&c);
        return;
    }
    if (!c.shape.shape) return;
    btTransform local;
    if (c.body && &c.body->comp->gameObject() == &comp.gameObject()) {
        // On its body's own object a collider sits at its scaled center in the body's
        // frame. Taken straight from there, not through the world pose and back, whose
        // rounding read as a small move after many moves of the body (and rebuilt its
        // part of the body's shape and mass each time). Exact, so it is compared exactly:
        // the first move replaces the rounded pose of the placing once.
        local = btTransform(btMatrix3x3::getIdentity(), toBt(scale(lossy, comp.center())));
        if (sameTransform(local, c.local)) return;
    } else {
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        btTransform pose = colliderPose(comp, position, rotation, lossy);
        if (!c.body) {
            c.object->setWorldTransform(pose);
            world_->updateSingleAabb(c.object.get());
            c.movedForStep = steps_ + 1;
            wakeTouching(c);
            return;
        }
        const Transform& bodyTransform = c.body->comp->gameObject().transform;
        local = toBt(bodyTransform.position(), bodyTransform.rotation()).inverse() * pose;
        if (closeTransform(local, c.local)) return;
    }
    c.local = local;
    if (c.object) return;  // a trigger follower: placed with its body
    btCompoundShape& compound = *c.body->compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i) == c.shape.shape.get()) compound.updateChildTransform(i, local, true);
    c.body->massDirty = true;
    bodiesDirty_ = true;
    chooseShape(*c.body);
}

void World::placeFollowers(BodyRec& b) {
    if (b.followers == 0) return;
    for (ColliderRec* c : b.colliders) {
        if (!c->object) continue;
        c->object->setWorldTransform(b.rb->getWorldTransform() * c->local);
        world_->updateSingleAabb(c->object.get());
    }
}

void World::integrateVelocities(double dt) {
    const Vec3 g = engine_.scene()->gravity;
    const auto h = static_cast<btScalar>(dt);
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        RigidBody& r = *b.comp;
        RigidBody::Pending& p = r.pending_;
        b.approach = b.rb->getLinearVelocity();
        b.awakeInStep = b.rb->isActive();
        if (b.kinematic) {
            p = {};
            continue;
        }
        if (!b.rb->isActive()) {
            if (!p.any) continue;
            b.rb->activate(true);
            b.awakeInStep = true;
        }
        btRigidBody& rb = *b.rb;
        btVector3 v = rb.getLinearVelocity();
        btVector3 w = rb.getAngularVelocity();
        btVector3 accel = toBt(p.acceleration) + (r.useGravity ? toBt(g) : btVector3(0, 0, 0));
        v += factorScale(accel * h + toBt(p.velocityChange), rb.getLinearFactor());
        btVector3 dw = rb.getInvInertiaTensorWorld() * (toBt(p.torque) * h + toBt(p.angularImpulse)) +
                       toBt(p.angularAcceleration) * h + toBt(p.angularVelocityChange);
        w += factorScale(dw, rb.getAngularFactor());
        v *= std::max(0.0f, 1.0f - std::max(0.0f, r.drag) * h);
        w *= std::max(0.0f, 1.0f - std::max(0.0f, r.angularDrag) * h);
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        b.approach = v;
        p = {};
    }
}

void World::writeBack() {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (b.kinematic && !b.writeKinematic) continue;
        b.writeKinematic = false;
        if (!b.awakeInStep && !b.rb->isActive()) continue;
        const btTransform& pose = b.rb->getWorldTransform();
        if (sameTransform(pose, b.written)) continue;
        b.written = pose;
        Transform& t = b.comp->transform();
        t.setPosition(toVec3(pose.getOrigin()));
        t.setRotation(toQuat(pose.getRotation()));
        b.version = t.version();
        b.watch.moved = false;
        bodyMarks_.clear(b.slot);
        // The body's colliders moved with it; that is no move by code.
        for (ColliderRec* c : b.colliders) {
            c->version = c->comp->transform().version();
            c->watch.moved = false;
            colliderMarks_.clear(c->slot);
        }
        placeFollowers(b);
    }
}

}  // namespace engine::detail
