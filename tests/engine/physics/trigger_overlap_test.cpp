// Trigger pairs are found by overlap tests instead of Bullet's contact algorithms. The
// tests must agree with Bullet wherever they decide, and the events of bodies deep inside
// a big trigger box, crossing its edge, or meeting another trigger stay as they were.
#include <random>

#include <btBulletCollisionCommon.h>

#include "engine/physics/internal/overlap_test.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::detail::Overlap;
using engine::detail::shapesOverlap;

namespace {

// Whether Bullet's contact algorithm for the two shapes finds a point at or inside
// touching distance: how trigger contacts were read from its manifolds.
bool bulletTouches(btCollisionDispatcher& dispatcher, btCollisionShape& a, const btTransform& ta, btCollisionShape& b,
                   const btTransform& tb) {
    btCollisionObject oa, ob;
    oa.setCollisionShape(&a);
    oa.setWorldTransform(ta);
    ob.setCollisionShape(&b);
    ob.setWorldTransform(tb);
    btCollisionObjectWrapper wa(nullptr, &a, &oa, ta, -1, -1), wb(nullptr, &b, &ob, tb, -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&wa, &wb);
    btDispatcherInfo info;
    algorithm->processCollision(&wa, &wb, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    bool touch = false;
    for (int m = 0; m < manifolds.size(); ++m)
        for (int i = 0; i < manifolds[m]->getNumContacts(); ++i) touch |= manifolds[m]->getContactPoint(i).getDistance() <= 0;
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return touch;
}

// Shapes as the physics world builds them (a box's margin is at most a fifth of its
// smallest half extent).
std::unique_ptr<btConvexShape> randomShape(int kind, std::mt19937& rng) {
    std::uniform_real_distribution<float> size(0.1f, 4.0f);
    if (kind == 0) {
        btVector3 h(size(rng), size(rng), size(rng));
        auto box = std::make_unique<btBoxShape>(h);
        box->setMargin(std::min(0.04f, std::min({h.x(), h.y(), h.z()}) * 0.2f));
        return box;
    }
    if (kind == 1) return std::make_unique<btSphereShape>(size(rng));
    float r = size(rng) * 0.5f;
    return std::make_unique<btCapsuleShape>(r, size(rng));
}

btTransform randomPose(std::mt19937& rng) {
    std::uniform_real_distribution<float> at(-5, 5), unit(-1, 1);
    btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng));
    if (q.length2() < 1e-4f) q = btQuaternion::getIdentity();
    // Half of the poses keep the axes, as most level objects do.
    if (rng() % 2) q = btQuaternion(btVector3(0, 1, 0), unit(rng) * SIMD_PI);
    return btTransform(q.normalized(), btVector3(at(rng), at(rng), at(rng)));
}

}  // namespace

// Every pair of box, sphere and capsule in random poses: where the overlap test decides,
// Bullet's contact algorithm agrees; it leaves only near-touching pairs to Bullet.
TEST(TriggerOverlap, AgreesWithBulletsContactAlgorithmsWhereverItDecides) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    std::mt19937 rng(17);
    const char* names[] = {"box", "sphere", "capsule"};
    for (int ka = 0; ka < 3; ++ka) {
        for (int kb = ka; kb < 3; ++kb) {
            int yes = 0, no = 0, near = 0;
            for (int i = 0; i < 3000; ++i) {
                auto a = randomShape(ka, rng), b = randomShape(kb, rng);
                btTransform ta = randomPose(rng), tb = randomPose(rng);
                Overlap o = shapesOverlap(*a, ta, *b, tb);
                if (o == Overlap::Near) {
                    ++near;
                    continue;
                }
                ASSERT_NE(o, Overlap::Unknown);
                bool bullet = bulletTouches(dispatcher, *a, ta, *b, tb);
                ASSERT_EQ(o == Overlap::Yes, bullet) << names[ka] << " and " << names[kb] << ", case " << i;
                (o == Overlap::Yes ? yes : no)++;
            }
            EXPECT_GT(yes, 150) << names[ka] << "/" << names[kb];
            EXPECT_GT(no, 150) << names[ka] << "/" << names[kb];
            EXPECT_LT(near, 30) << names[ka] << "/" << names[kb] << ": near-touching pairs are rare";
        }
    }
}

TEST(TriggerOverlap, TouchingShapesAndMeshesAreLeftToBullet) {
    btBoxShape box(btVector3(3, 3, 3));
    box.setMargin(0.04f);
    btSphereShape ball(2.5f);
    // The sphere resting exactly on the box's top face.
    btTransform boxPose = btTransform::getIdentity(), ballPose(btQuaternion::getIdentity(), btVector3(1, 5.5f, 0));
    EXPECT_EQ(shapesOverlap(box, boxPose, ball, ballPose), Overlap::Near);
    ballPose.setOrigin(btVector3(1, 5.4f, 0));
    EXPECT_EQ(shapesOverlap(box, boxPose, ball, ballPose), Overlap::Yes);
    ballPose.setOrigin(btVector3(1, 5.6f, 0));
    EXPECT_EQ(shapesOverlap(box, boxPose, ball, ballPose), Overlap::No);
    btConvexHullShape hull;
    EXPECT_EQ(shapesOverlap(box, boxPose, hull, ballPose), Overlap::Unknown);
}

namespace {

// The events one object's log holds, a line each: "step kind other".
std::string lines(const ContactLog& log) {
    std::string out;
    for (const Contact& c : log.events)
        if (c.kind != "trigger stay") out += std::to_string(c.step) + " " + c.kind + " " + c.other + "\n";
    return out;
}

int stays(const ContactLog& log, const std::string& other) {
    int n = 0;
    for (const Contact& c : log.events) n += c.kind == "trigger stay" && c.other == other;
    return n;
}

// A bay-sized trigger box and a walker-like body (a capsule off its origin, so it
// collides as a compound), with no gravity.
std::string bay(const std::string& bodyAt) {
    return scene(R"({"name": "Bay", "position": [0, -0.75, -52.5],
                     "components": [{"type": "BoxCollider", "size": [300, 4.5, 195], "isTrigger": true}, {"type": "ContactLog"}]},
                    {"name": "Walker", "position": )" + bodyAt + R"(, "components": [
                      {"type": "RigidBody", "useGravity": false},
                      {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.45, "height": 2}, {"type": "ContactLog"}]})",
                 R"({"gravity": [0, 0, 0]})");
}

}  // namespace

TEST(TriggerEvents, BodyRestingDeepInsideABigBoxEntersOnceAndStaysEveryStep) {
    World w(bay("[20, -1, -60]"));
    w.frames(300);  // long enough for the body to fall asleep inside
    EXPECT_EQ(lines(w.log("/Bay")), "0 trigger enter Walker\n");
    EXPECT_EQ(lines(w.log("/Walker")), "0 trigger enter Bay\n");
    EXPECT_EQ(stays(w.log("/Bay"), "Walker"), 299);
    EXPECT_EQ(stays(w.log("/Walker"), "Bay"), 299);
}

TEST(TriggerEvents, BodyCrossingTheBoxsEdgeEntersAndLeavesOnItsSteps) {
    // Along z across the shore face (z = 45) at 3 units a second, 0.06 a step; a step's
    // events tell of the poses it started from.
    World w(bay("[0, 0, 40]"));
    w.body("/Walker").setVelocity({0, 0, 3});
    w.frames(150);
    EXPECT_EQ(lines(w.log("/Bay")), "0 trigger enter Walker\n91 trigger exit Walker\n");
    EXPECT_EQ(stays(w.log("/Bay"), "Walker"), 90);
    // And back in across the top face (y = 1.5), falling at 3 units a second.
    World down(bay("[0, 3, 0]"));
    down.body("/Walker").setVelocity({0, -3, 0});
    down.frames(60);
    EXPECT_EQ(lines(down.log("/Walker")), "26 trigger enter Bay\n");
}

TEST(TriggerEvents, ATriggerOnABodyMeetsStaticTriggersAndSolidsAndMeshes) {
    // An aircraft-like body with a sphere trigger flies through a static trigger box, past
    // a solid building, and over a static mesh.
    World w(scene(R"({"name": "Gate", "position": [10, 0, 0], "components": [
                       {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "ContactLog"}]},
                     {"name": "Building", "position": [20, -4, 0], "components": [{"type": "BoxCollider", "size": [6, 6, 6]}]},
                     {"name": "Ground", "position": [30, -1.5, 0], "scale": [0.5, 1, 0.5],
                      "components": [{"type": "MeshCollider", "mesh": "plane"}]},
                     {"name": "Plane", "components": [
                       {"type": "RigidBody", "useGravity": false},
                       {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [1.4, 0.9, 3.4]},
                       {"type": "ContactLog"}],
                      "children": [{"name": "Collider", "components": [
                        {"type": "SphereCollider", "center": [0, 0.5, 0], "radius": 2.5, "isTrigger": true}]}]})",
                  R"({"gravity": [0, 0, 0]})"));
    w.body("/Plane").setVelocity({10, 0, 0});
    w.frames(200);
    // The gate meets the sphere trigger first and the plane's solid box inside it; the
    // plane's object hears of its child's trigger too.
    EXPECT_EQ(lines(w.log("/Gate")),
              "33 trigger enter Collider\n42 trigger enter Plane\n59 trigger exit Plane\n68 trigger exit Collider\n");
    EXPECT_EQ(lines(w.log("/Plane")),
              "33 trigger enter Gate\n42 trigger enter Gate\n59 trigger exit Gate\n68 trigger exit Gate\n"
              "76 trigger enter Building\n125 trigger exit Building\n130 trigger enter Ground\n170 trigger exit Ground\n");
}
