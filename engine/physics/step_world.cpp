// The trimmed passes of the dynamics world (see internal/step_world.h). Each follows
// Bullet 3.24's own code for the case it leaves out:
// - btRigidBody::saveKinematicState reads the body's target from its motion state into
//   its pose and sets its velocities from the previous pose (the interpolation pose) to
//   the target, then makes the target the previous pose. For a body whose previous pose,
//   pose and target are one, the velocities are a function of that pose and the step:
//   kept from the last time, they are compared instead of worked out again.
// - btCollisionWorld::updateAabbs updates the bounds of every awake object, in the world's
//   order; only objects that are not static can be awake here.
// - btCollisionWorld::updateSingleAabb sets the proxy's bounds in the broadphase. When
//   they are the bounds the proxy has, in the dynamic set, its tree node already holds
//   them and btDbvtBroadphase::setAabb only counts the call and moves the proxy to the
//   head of this step's stage list: that is all restage() does.
#include "engine/physics/internal/step_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/internal/bit_compare.h"

namespace engine::detail {

namespace {

// btDbvtBroadphase's stage lists (its own helpers are local to its source file).
void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void listRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) item->links[0]->links[1] = item->links[1];
    else list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

}  // namespace

// Bullet walks every collision object for the kinematic bodies; every body of ours is
// added with its mass and kinematic flags already applied (and added again when it turns
// kinematic or back), so none is static and every one is among the non-static bodies.
void StepWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) saveKinematic(*body, timeStep);
    }
}

void StepWorld::saveKinematic(btRigidBody& body, btScalar timeStep) {
    btMotionState* motion = body.getMotionState();
    if (timeStep == btScalar(0) || !motion) {
        body.saveKinematicState(timeStep);
        return;
    }
    btTransform target;
    motion->getWorldTransform(target);
    const bool still = identical(target, body.getInterpolationWorldTransform());
    Standing& s = standing_[standingSlot(body)];
    if (still && s.valid && identical(target, body.getWorldTransform()) && identical(s.step, timeStep) &&
        identical(s.pose, target) && identical(s.linear, body.getLinearVelocity()) &&
        identical(s.angular, body.getAngularVelocity()) && identical(s.linear, body.getInterpolationLinearVelocity()) &&
        identical(s.angular, body.getInterpolationAngularVelocity()))
        return;  // Bullet would write what is there
    body.saveKinematicState(timeStep);
    if (!still) return;
    s.pose = target;
    s.step = timeStep;
    s.linear = body.getLinearVelocity();
    s.angular = body.getAngularVelocity();
    s.valid = true;
}

void StepWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    moversStale_ = true;
}

void StepWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    moversStale_ = true;
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    moversStale_ = true;
}

void StepWorld::removeCollisionObject(btCollisionObject* object) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    moversStale_ = true;
}

void StepWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    moversStale_ = true;
}

void StepWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    if (moversStale_) {
        movers_.resize(0);
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            if (!m_collisionObjects[i]->isStaticObject()) movers_.push_back(m_collisionObjects[i]);
        moversStale_ = false;
    }
    for (int i = 0; i < movers_.size(); ++i) {
        btCollisionObject* object = movers_[i];
        if (object->isActive() && !restage(*object)) updateSingleAabb(object);
    }
}

bool StepWorld::restage(btCollisionObject& object) {
    // A dynamic body's bounds also cover its predicted pose; those are left to Bullet.
    if (!object.isStaticOrKinematicObject()) return false;
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
    if (!proxy || proxy->stage == btDbvtBroadphase::STAGECOUNT) return false;  // in the fixed set
    // The bounds as updateSingleAabb works them out.
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (!(lo.x() <= hi.x() && lo.y() <= hi.y() && lo.z() <= hi.z())) return false;
    if (!object.isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) return false;
    if (!identical(lo, proxy->m_aabbMin) || !identical(hi, proxy->m_aabbMax)) return false;
    ++broadphase.m_updates_call;
    listRemove(proxy, broadphase.m_stageRoots[proxy->stage]);
    proxy->stage = broadphase.m_stageCurrent;
    listAppend(proxy, broadphase.m_stageRoots[broadphase.m_stageCurrent]);
    return true;
}

}  // namespace engine::detail
