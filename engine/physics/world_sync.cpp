// One physics step, and keeping bodies and transforms in step around it: moves made by
// code go into the world before the step, dynamic bodies write their pose back after it.
// Velocities are integrated here rather than by Bullet so forces, gravity and drag follow
// the engine's rules exactly: v += (g + F/m) * step + impulses, then v *= 1 - drag * step.
#include <algorithm>
#include <cmath>
#include <cstring>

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

// The collider's own fields, without its object's scale (that needs a transform walk).
// Switches on the kind it was built as, which a collider never changes, so the check
// costs no virtual call: it runs for every collider twice a frame.
// Vec3's == without its branches: the same answer (NaN differs from itself, -0 equals 0).
bool sameVec(Vec3 a, Vec3 b) { return static_cast<bool>(static_cast<int>(a.x == b.x) & static_cast<int>(a.y == b.y) & static_cast<int>(a.z == b.z)); }

bool fieldValuesChanged(const ColliderRec& c) {
    const Collider& comp = *c.comp;
    if (comp.isTrigger != c.key.trigger || !sameVec(comp.center, c.center)) return true;
    switch (c.key.kind) {
        case ColliderShape::Box: return !sameVec(static_cast<const BoxCollider&>(comp).size, c.key.dims);
        case ColliderShape::Sphere: return static_cast<const SphereCollider&>(comp).radius != c.key.dims.x;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(comp);
            return cap.radius != c.key.dims.x || cap.height != c.key.dims.y;
        }
        case ColliderShape::Mesh: return static_cast<const MeshCollider&>(comp).mesh != c.key.mesh;
    }
    return false;
}

static_assert(sizeof(Vec3) == 3 * sizeof(float));

template <class T>
T bitsAt(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The bits of the center and of the size fields of the collider's kind (a mesh has none:
// its pointer is compared as it is).
ColliderRec::SeenBits fieldBits(const Collider& comp, ColliderShape kind) {
    ColliderRec::SeenBits b;
    b.centerXY = bitsAt<std::uint64_t>(&comp.center);
    b.centerZ = bitsAt<std::uint32_t>(&comp.center.z);
    switch (kind) {
        case ColliderShape::Box: {
            const Vec3& size = static_cast<const BoxCollider&>(comp).size;
            b.dimsXY = bitsAt<std::uint64_t>(&size);
            b.dimsZ = bitsAt<std::uint32_t>(&size.z);
            break;
        }
        case ColliderShape::Sphere: b.dimsZ = bitsAt<std::uint32_t>(&static_cast<const SphereCollider&>(comp).radius); break;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(comp);
            b.dimsXY = bitsAt<std::uint32_t>(&cap.radius);
            b.dimsZ = bitsAt<std::uint32_t>(&cap.height);
            break;
        }
        case ColliderShape::Mesh: break;
    }
    return b;
}

// Whether the center, trigger flag and size fields still have the bits seen last (and a
// mesh collider its mesh): the common case, read straight from the component. Every
// collider takes this check at every sync, so it is written as one test of all the bits
// (boxes, the commonest, first) rather than a test per field.
bool sameAsSeen(const Collider& comp, const ColliderRec& c) {
    const ColliderRec::SeenBits& s = c.seen;
    const std::uint64_t head = (bitsAt<std::uint64_t>(&comp.center) ^ s.centerXY) |
                               (bitsAt<std::uint32_t>(&comp.center.z) ^ s.centerZ) |
                               static_cast<std::uint64_t>(comp.isTrigger != c.key.trigger) |
                               static_cast<std::uint64_t>(!s.valid);
    const ColliderShape kind = c.key.kind;
    if (kind == ColliderShape::Box) {
        const Vec3& size = static_cast<const BoxCollider&>(comp).size;
        return (head | (bitsAt<std::uint64_t>(&size) ^ s.dimsXY) | (bitsAt<std::uint32_t>(&size.z) ^ s.dimsZ)) == 0;
    }
    if (head != 0) return false;
    switch (kind) {
        case ColliderShape::Box: break;
        case ColliderShape::Sphere: return bitsAt<std::uint32_t>(&static_cast<const SphereCollider&>(comp).radius) == s.dimsZ;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(comp);
            return bitsAt<std::uint32_t>(&cap.radius) == s.dimsXY && bitsAt<std::uint32_t>(&cap.height) == s.dimsZ;
        }
        case ColliderShape::Mesh: return static_cast<const MeshCollider&>(comp).mesh == c.key.mesh;
    }
    return false;
}

// Whether the fields differ from those the collider was placed with, by the float
// compares above. Bits seen before are the quick answer: they were seen when the values
// compared equal, so none was NaN, and the same bits compare equal again. Other bits
// (a write, or -0 for 0) take the float compares, and are kept when those find no change.
bool fieldsChanged(ColliderRec& c) {
    const Collider& comp = *c.comp;
    if (sameAsSeen(comp, c)) [[likely]] return false;
    if (fieldValuesChanged(c)) return true;
    c.seen = fieldBits(comp, c.key.kind);
    c.seen.valid = true;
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
    for (auto& b : bodies_) {
        applyFields(*b);
        syncBody(*b, applyMoves);
    }
    // Most colliders have not changed: that check is made here, the rest in moveCollider.
    // Only a watched transform's change can change its version: an unset watch means
    // the collider's pose is as placed.
    // moveCollider leaves the list as it is (a rebuild only queues the collider again).
    for (const auto& rec : colliders_) {
        ColliderRec& c = *rec;
        if (!c.attached) continue;
        const bool rebuild = fieldsChanged(c);
        if (!rebuild && !c.watch.moved) continue;
        c.watch.moved = false;
        const std::uint64_t v = c.transform->version();
        if (rebuild || v != c.version) moveCollider(c, v, rebuild);
    }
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
        local = btTransform(btMatrix3x3::getIdentity(), toBt(scale(lossy, comp.center)));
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
    chooseShape(*c.body);
}

void World::placeFollowers(BodyRec& b) {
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
        // The body's colliders moved with it; that is no move by code.
        for (ColliderRec* c : b.colliders) {
            c->version = c->comp->transform().version();
            c->watch.moved = false;
        }
        placeFollowers(b);
    }
}

}  // namespace engine::detail
