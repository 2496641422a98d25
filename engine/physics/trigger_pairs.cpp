// Trigger pairs skip Bullet's contact algorithms: a trigger only needs to know whether it
// overlaps, never where or how deep, and a body resting deep inside a big trigger box
// would cost a full penetration search every step. The dispatcher's near callback tests
// such pairs with the exact overlap tests and records the touches for the contact events.
// Solid pairs, trigger pairs with a shape the tests do not know (meshes, hulls), and
// trigger pairs within a hair of touching go through Bullet's algorithms and manifolds
// as before, so the events at the very edge of a trigger stay Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/collider_parts.h"
#include "engine/physics/internal/overlap_test.h"
#include "engine/physics/internal/trigger_answers.h"
#include "engine/physics/internal/world.h"

namespace engine::detail {

namespace {

class PairDispatcher : public btCollisionDispatcher {
public:
    PairDispatcher(btCollisionConfiguration& config, World& world) : btCollisionDispatcher(&config), world_(world) {
        setNearCallback(&PairDispatcher::near);
    }

private:
    static void near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        static_cast<PairDispatcher&>(d).world_.nearPair(pair, d, info);
    }
    World& world_;
};

}  // namespace

std::unique_ptr<btCollisionDispatcher> makePairDispatcher(btCollisionConfiguration& config, World& world) {
    return std::make_unique<PairDispatcher>(config, world);
}

namespace {

// Made while the shapes nearly touched, or while a side had a shape the tests do not
// know: its points are stale once the overlap tests answer the pair.
void dropAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& d) {
    if (!pair.m_algorithm) return;
    pair.m_algorithm->~btCollisionAlgorithm();
    d.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}

}  // namespace

void World::nearPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    if (!trigger) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    // Bullet looks at a pair only when one side is awake; so do the triggers (and Bullet's
    // own callback, for shapes the tests do not know, does nothing else then).
    if (!d.needsCollision(o0, o1)) return;
    // Neither side changed since the pair was last answered: the same answer. Only pairs
    // of shapes the tests know are answered, and the answer holds only for those shapes.
    const std::uint64_t key = TriggerAnswers::keyOf(pair);
    if (triggerAnswers_.recall(key, *o0, *o1, steps_, triggerTouches_)) {
        dropAlgorithm(pair, d);
        return;
    }
    if (!known(*o0) || !known(*o1)) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    const std::size_t mark = triggerTouches_.size();
    bool near = false;
    forEachPart(*o0, [&](const Part& a) {
        if (!a.rec || !a.rec->attached) return;
        forEachPart(*o1, [&](const Part& b) {
            if (!b.rec || b.rec == a.rec || !b.rec->attached) return;
            Overlap o = shapesOverlap(*a.shape, a.pose, *b.shape, b.pose);
            near = near || o == Overlap::Near;
            if (o != Overlap::Yes) return;
            ContactPair p;
            p.a = a.rec->id;
            p.b = b.rec->id;
            p.trigger = true;
            p.sideA = a.rec;
            p.sideB = b.rec;
            triggerTouches_.push_back(p);
        });
    });
    if (near) {
        // At the very edge Bullet's answer holds: its manifold is read with the solid ones.
        triggerTouches_.resize(mark);
        triggerAnswers_.forget(key);
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    triggerAnswers_.remember(key, *o0, *o1, steps_, triggerTouches_.data() + mark, triggerTouches_.size() - mark);
    dropAlgorithm(pair, d);
}

}  // namespace engine::detail
