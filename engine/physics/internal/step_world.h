// Bullet's dynamics world with two of its passes over every object trimmed to the work
// that can change something: the kinematic velocities of bodies that stand still, and
// the bounds of objects already in place this step (and of static colliders, which
// never wake). Every call left out would have written the very bits that are there.
// Runs on a btDbvtBroadphase. Internal to the physics library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;

private:
    // What Bullet works out for a kinematic body that stands still at `pose`: its velocity
    // from the step before to this one, a function of the pose and the step alone.
    struct Standing {
        btTransform pose;
        btScalar step = 0;
        btVector3 linear{0, 0, 0}, angular{0, 0, 0};
        bool valid = false;
    };
    static constexpr std::size_t kStanding = 64;
    [[nodiscard]] static std::size_t standingSlot(const btRigidBody& body) {
        return (reinterpret_cast<std::uintptr_t>(&body) >> 4) % kStanding;
    }
    void saveKinematic(btRigidBody& body, btScalar timeStep);
    // Moves an awake kinematic object's broadphase proxy to this step's stage as Bullet's
    // own update would, when its bounds are the ones it already has; false otherwise.
    [[nodiscard]] bool restage(btCollisionObject& object);

    std::array<Standing, kStanding> standing_{};
    // The objects not static, in the world's order: a static collider is put to sleep when
    // it is placed and nothing wakes it (Bullet wakes only bodies, and only without
    // force), so only these can be awake. Made again after objects come or go.
    btAlignedObjectArray<btCollisionObject*> movers_;
    bool moversStale_ = true;
};

}  // namespace engine::detail
