// The step world leaves out the kinematic velocities of bodies that stand still and the
// bounds updates that would change nothing. Run side by side with Bullet's own world
// through the same script (bodies that stop, move again, are teleported, turned, given a
// bigger shape, a compound changed in place, taken out and put back; a ball they push; an
// always-awake trigger object; a static floor moved by code), both must
// hold the same bits after every step: poses, velocities, every proxy's bounds and
// stage, the order of the broadphase's stage lists, and the pair cache in its order.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/bit_compare.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/internal/step_world.h"

namespace {

using engine::detail::identical;
using engine::detail::KinematicMotion;

constexpr btScalar kStep = 1.0f / 50;
constexpr int kKinematic = 4;
constexpr int kCompound = 2;  // the kinematic body that collides as a compound

btTransform at(btScalar x, btScalar y, btScalar z, btScalar yaw = 0) {
    btTransform t;
    t.setOrigin(btVector3(x, y, z));
    t.setRotation(btQuaternion(btVector3(0, 1, 0), yaw));
    return t;
}

// One world and what lives in it, built the same way for either kind of world.
struct Rig {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btBoxShape triggerShape{btVector3(1, 1, 1)};
    btSphereShape ballShape{0.5f};
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // the compound's children
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCollisionObject floor, trigger;
    std::array<KinematicMotion, kKinematic> motion;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // kinematic ones, then the ball

    explicit Rig(bool trimmed) {
        world = trimmed ? std::make_unique<engine::detail::StepWorld>(&dispatcher, &broadphase, &solver, &config)
                        : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(at(0, -0.5f, 0));
        world->addCollisionObject(&floor, -1, -1);
        floor.forceActivationState(ISLAND_SLEEPING);
        trigger.setCollisionShape(&triggerShape);
        trigger.setWorldTransform(at(3, 1, 0));
        trigger.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world->addCollisionObject(&trigger, -1, -1);
        trigger.forceActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < kKinematic; ++i) {
            if (i == kCompound) {
                // As the engine's bodies collide: a compound of their solid colliders.
                auto compound = std::make_unique<btCompoundShape>();
                parts.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.0f));
                compound->addChildShape(at(0, 0.3f, 0), parts.back().get());
                shapes.push_back(std::move(compound));
            } else {
                shapes.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.0f));
            }
            motion[i].target = at(static_cast<btScalar>(i) * 2, 1, 0);
            btRigidBody::btRigidBodyConstructionInfo info(0, &motion[i], shapes.back().get());
            auto body = std::make_unique<btRigidBody>(info);
            // As the engine's bodies: kinematic, not static, before they join the world.
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            world->addRigidBody(body.get(), -1, -1);
            body->forceActivationState(DISABLE_DEACTIVATION);
            bodies.push_back(std::move(body));
        }
        btVector3 inertia;
        ballShape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &ballShape, inertia);
        info.m_startWorldTransform = at(0.5f, 0.5f, 1.2f);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get(), -1, -1);
    }
    ~Rig() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeCollisionObject(&trigger);
        world->removeCollisionObject(&floor);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Moves kinematic body `i` as the engine's sync does: target, pose and bounds now.
    void move(int i, const btTransform& pose) {
        motion[i].target = pose;
        bodies[i]->setWorldTransform(pose);
        world->updateSingleAabb(bodies[i].get());
    }
    // Gives kinematic body `i` a bigger shape in place.
    void grow(int i) {
        shapes[i] = std::make_unique<btCapsuleShape>(0.8f, 1.5f);
        bodies[i]->setCollisionShape(shapes[i].get());
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(bodies[i]->getBroadphaseHandle(), &dispatcher);
        world->updateSingleAabb(bodies[i].get());
    }
    // Changes the compound body's shape in place while it stands: a child moved, a child
    // added, the whole scaled, the margin changed. Its bounds change with each.
    void reshape(int s) {
        auto& compound = static_cast<btCompoundShape&>(*shapes[kCompound]);
        if (s == 20) compound.updateChildTransform(0, at(0.2f, 0.3f, 0));
        if (s == 22) {
            parts.push_back(std::make_unique<btSphereShape>(0.6f));
            compound.addChildShape(at(0, -0.5f, 0), parts.back().get());
        }
        if (s == 24) compound.setLocalScaling(btVector3(1.5f, 1.5f, 1.5f));
        if (s == 26) compound.setMargin(0.1f);
    }
    // The trigger object placed again where it is, as its body's follower is every frame.
    void follow() { world->updateSingleAabb(&trigger); }
    void step() { world->stepSimulation(kStep, 0, kStep); }

    [[nodiscard]] std::vector<const btCollisionObject*> objects() const {
        std::vector<const btCollisionObject*> out{&floor, &trigger};
        for (auto& b : bodies) out.push_back(b.get());
        return out;
    }
};

// Where an object sits among the rig's objects (the same place in either rig).
int indexOf(const Rig& rig, const btBroadphaseProxy* proxy) {
    auto objects = rig.objects();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->getBroadphaseHandle() == proxy) return static_cast<int>(i);
    return -1;
}

void expectSame(const Rig& a, const Rig& b, int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    auto oa = a.objects(), ob = b.objects();
    for (std::size_t i = 0; i < oa.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_TRUE(identical(oa[i]->getWorldTransform(), ob[i]->getWorldTransform()));
        EXPECT_TRUE(identical(oa[i]->getInterpolationWorldTransform(), ob[i]->getInterpolationWorldTransform()));
        EXPECT_TRUE(identical(oa[i]->getInterpolationLinearVelocity(), ob[i]->getInterpolationLinearVelocity()));
        EXPECT_TRUE(identical(oa[i]->getInterpolationAngularVelocity(), ob[i]->getInterpolationAngularVelocity()));
        EXPECT_EQ(oa[i]->getActivationState(), ob[i]->getActivationState());
        if (const auto* ra = btRigidBody::upcast(oa[i])) {
            const auto* rb = btRigidBody::upcast(ob[i]);
            EXPECT_TRUE(identical(ra->getLinearVelocity(), rb->getLinearVelocity()));
            EXPECT_TRUE(identical(ra->getAngularVelocity(), rb->getAngularVelocity()));
        }
        const auto* pa = static_cast<const btDbvtProxy*>(oa[i]->getBroadphaseHandle());
        const auto* pb = static_cast<const btDbvtProxy*>(ob[i]->getBroadphaseHandle());
        EXPECT_TRUE(identical(pa->m_aabbMin, pb->m_aabbMin));
        EXPECT_TRUE(identical(pa->m_aabbMax, pb->m_aabbMax));
        EXPECT_EQ(pa->stage, pb->stage);
        EXPECT_TRUE(identical(pa->leaf->volume.Mins(), pb->leaf->volume.Mins()));
        EXPECT_TRUE(identical(pa->leaf->volume.Maxs(), pb->leaf->volume.Maxs()));
    }
    EXPECT_EQ(a.broadphase.m_stageCurrent, b.broadphase.m_stageCurrent);
    EXPECT_EQ(a.broadphase.m_updates_call, b.broadphase.m_updates_call);
    for (int s = 0; s <= btDbvtBroadphase::STAGECOUNT; ++s) {
        std::vector<int> la, lb;
        for (const btDbvtProxy* p = a.broadphase.m_stageRoots[s]; p; p = p->links[1]) la.push_back(indexOf(a, p));
        for (const btDbvtProxy* p = b.broadphase.m_stageRoots[s]; p; p = p->links[1]) lb.push_back(indexOf(b, p));
        EXPECT_EQ(la, lb) << "stage list " << s;
    }
    auto pairs = [](const Rig& r) {
        std::vector<std::pair<int, int>> out;
        const auto& array = r.broadphase.m_paircache->getOverlappingPairArray();
        out.reserve(static_cast<std::size_t>(array.size()));
        for (int i = 0; i < array.size(); ++i) out.emplace_back(indexOf(r, array[i].m_pProxy0), indexOf(r, array[i].m_pProxy1));
        return out;
    };
    EXPECT_EQ(pairs(a), pairs(b));
}

TEST(StepWorld, KinematicBodiesAndBoundsKeepEveryBitOfBulletsOwnWorld) {
    Rig plain(false), trimmed(true);
    // Per step: what the script does to both worlds before stepping.
    const std::function<void(Rig&, int)> script = [](Rig& r, int s) {
        r.follow();
        // Body 0 walks for 20 steps, stops for 20, walks again; turned on the way.
        const int walk = s < 20 ? s : s < 40 ? 20 : s - 20;
        if (s < 20 || s >= 40) r.move(0, at(0.05f * static_cast<btScalar>(walk), 1, 0, 0.02f * static_cast<btScalar>(walk)));
        // Body 1 is teleported far away and back.
        if (s == 10) r.move(1, at(50, 1, 50));
        if (s == 30) r.move(1, at(2, 1, 0));
        // Body 2 turns on the spot for a while, then stands while its shape changes.
        if (s >= 5 && s < 15) r.move(2, at(4, 1, 0, 0.1f * static_cast<btScalar>(s)));
        r.reshape(s);
        // Body 3 stands, grows at step 25, and is placed again where it is at step 35.
        if (s == 25) r.grow(3);
        if (s == 35) r.move(3, at(6, 1, 0));
        // Body 1 leaves the world and comes back (the world's order changes), and the
        // static floor is moved by code, as a static collider is.
        if (s == 45) {
            r.world->removeRigidBody(r.bodies[1].get());
            r.world->addRigidBody(r.bodies[1].get(), -1, -1);
            r.bodies[1]->forceActivationState(DISABLE_DEACTIVATION);
        }
        if (s == 50) {
            r.floor.setWorldTransform(at(0, -0.55f, 0));
            r.world->updateSingleAabb(&r.floor);
        }
    };
    for (int s = 0; s < 60; ++s) {
        script(plain, s);
        script(trimmed, s);
        plain.step();
        trimmed.step();
        expectSame(plain, trimmed, s);
        if (HasFailure()) return;
    }
    // The walk pushed the ball: there was something for the velocities to act on.
    EXPECT_FALSE(identical(plain.bodies.back()->getWorldTransform(), at(0.5f, 0.5f, 1.2f)));
}

}  // namespace
