// Ray casts and overlap tests. Queries first bring moves made by code into the world
// (once per frame phase), then ask Bullet, filtering per collider by layer, trigger
// choice and, for wheels, the vehicle's own body. An overlap test skips the objects that
// the exact overlap tests find clearly apart from its box or sphere.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/collider_parts.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/ray_filters.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

namespace {

// Rays longer than this lose too much precision in single floats; nothing in a level is
// that far away.
constexpr float kLongestRay = 10000.0f;
constexpr btScalar kOverlapTouch = 1e-4f;

struct Ray {
    btVector3 from, to;
    float length = 0;
    Vec3 direction{};
};

std::optional<Ray> makeRay(const RaycastQuery& q) {
    float len = q.direction.length();
    if (!(len > 1e-8f) || !(q.maxDistance > 0)) return std::nullopt;
    Ray r;
    r.direction = q.direction / len;
    r.length = std::min(q.maxDistance, kLongestRay);
    r.from = toBt(q.origin);
    r.to = toBt(q.origin + r.direction * r.length);
    return r;
}

RaycastHit makeHit(const ColliderRec& c, const Ray& ray, btScalar fraction, const btVector3& normal) {
    RaycastHit h;
    h.distance = fraction * ray.length;
    h.point = toVec3(ray.from.lerp(ray.to, fraction));
    h.normal = toVec3(normal.length2() > 0 ? normal.normalized() : normal);
    h.collider = c.comp;
    h.body = c.body ? c.body->comp : nullptr;
    h.object = &c.comp->gameObject();
    return h;
}

class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const btCollisionObject& probe, QueryFilter filter) : probe_(probe), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.mayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > kOverlapTouch) return 0;
        bool firstIsProbe = w0->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        int index = firstIsProbe ? index1 : index0;
        ColliderRec* c = filter_.world->colliderOfShape(other->getCollisionObject(), other->getCollisionShape());
        if (!c) c = filter_.world->colliderAt(other->getCollisionObject(), index);
        if (c && World::visible(*c, filter_.layerMask, filter_.triggers, filter_.exclude)) found.push_back(c);
        return 0;
    }
    std::vector<ColliderRec*> found;

private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
};

// The objects whose bounds meet a box, as Bullet's own contact test finds them.
class Candidates : public btBroadphaseAabbCallback {
public:
    explicit Candidates(std::vector<const btCollisionObject*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& out_;
};

// Whether every collider of `o` is clearly apart from the probe (beyond the overlap
// tests' band, so Bullet could not find them touching either).
bool clearlyApart(const btCollisionShape& probe, const btTransform& pose, const btCollisionObject& o) {
    bool apart = true;
    bool known = forEachPart(o, [&](const Part& p) {
        apart = apart && shapesOverlap(probe, pose, *p.shape, p.pose) == Overlap::No;
    });
    return known && apart;
}

}  // namespace

// ---- filters ------------------------------------------------------------------------

bool World::visible(const ColliderRec& c, std::uint32_t layerMask, bool triggers, const BodyRec* exclude) {
    if (!c.attached || !c.shape.shape) return false;
    if (c.key.trigger && !triggers) return false;
    if (exclude && c.body == exclude) return false;
    int layer = c.comp->gameObject().layer;
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u);
}

bool QueryFilter::mayHit(const btCollisionObject* object) const {
    switch (static_cast<Role>(object->getUserIndex())) {
        case Role::Body: return static_cast<const BodyRec*>(object->getUserPointer()) != exclude;
        case Role::Collider:
            return World::visible(*static_cast<const ColliderRec*>(object->getUserPointer()), layerMask, triggers, exclude);
        case Role::None: break;
    }
    return false;
}

ColliderRec* QueryFilter::accept(const btCollisionObject* object, int index) const {
    ColliderRec* c = world->colliderAt(object, index);
    return c && World::visible(*c, layerMask, triggers, exclude) ? c : nullptr;
}

bool ClosestHit::needsCollision(btBroadphaseProxy* proxy) const {
    return filter_.mayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar ClosestHit::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    // For a compound, Bullet passes the child's index as the "triangle" index.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = filter_.accept(r.m_collisionObject, index);
    if (!c) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

bool AllHits::needsCollision(btBroadphaseProxy* proxy) const {
    return filter_.mayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar AllHits::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = filter_.accept(r.m_collisionObject, index);
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, n, c});
    return m_closestHitFraction;
}

// ---- queries ------------------------------------------------------------------------

std::optional<RaycastHit> World::raycast(const RaycastQuery& q, const BodyRec* exclude) {
    prepareQuery();
    auto ray = makeRay(q);
    if (!ray) return std::nullopt;
    ClosestHit cb(ray->from, ray->to, {this, q.layerMask, q.hitTriggers.value_or(sceneQueriesHitTriggers()), exclude});
    world_->rayTest(ray->from, ray->to, cb);
    if (!cb.hasHit() || !cb.collider) return std::nullopt;
    return makeHit(*cb.collider, *ray, cb.m_closestHitFraction, cb.m_hitNormalWorld);
}

std::vector<RaycastHit> World::raycastAll(const RaycastQuery& q) {
    std::vector<RaycastHit> out;
    raycastAll(q, out);
    return out;
}

void World::raycastAll(const RaycastQuery& q, std::vector<RaycastHit>& out) {
    out.clear();
    prepareQuery();
    auto ray = makeRay(q);
    if (!ray) return;
    // Kept between queries, so a game that casts every frame allocates nothing here.
    thread_local std::vector<AllHits::Hit> hitsKept;
    thread_local std::vector<const ColliderRec*> seen;
    AllHits cb({this, q.layerMask, q.hitTriggers.value_or(sceneQueriesHitTriggers()), nullptr});
    cb.hits.swap(hitsKept);
    cb.hits.clear();
    world_->rayTest(ray->from, ray->to, cb);
    // One hit per collider, its nearest; then nearest first. A stable insertion sort
    // (equal fractions keep Bullet's order): a ray meets a handful of colliders.
    auto& hits = cb.hits;
    for (std::size_t i = 1; i < hits.size(); ++i)
        for (std::size_t j = i; j > 0 && hits[j].fraction < hits[j - 1].fraction; --j) std::swap(hits[j], hits[j - 1]);
    seen.clear();
    for (const auto& h : hits) {
        if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) continue;
        seen.push_back(h.collider);
        out.push_back(makeHit(*h.collider, *ray, h.fraction, h.normal));
    }
    hitsKept.swap(cb.hits);
}

std::vector<Collider*> World::overlap(const btCollisionShape& shape, const btTransform& pose, const OverlapQuery& q) {
    prepareQuery();
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    const QueryFilter filter{this, q.layerMask, q.hitTriggers.value_or(sceneQueriesHitTriggers()), nullptr};
    OverlapCollector cb(probe, filter);
    if (!overlapKnows(shape)) {
        world_->contactTest(&probe, cb);
    } else {
        // Bullet's contact test, object by object, skipping those the overlap tests find
        // clearly apart: most objects whose bounds meet a probe's do not touch it. What
        // touches is still Bullet's to say (its answer deep inside a big box can differ).
        btVector3 lo, hi;
        shape.getAabb(pose, lo, hi);
        std::vector<const btCollisionObject*> candidates = std::move(candidateScratch_);
        candidates.clear();
        Candidates found(candidates);
        world_->getBroadphase()->aabbTest(lo, hi, found);
        for (const btCollisionObject* o : candidates)
            if (filter.mayHit(o) && !clearlyApart(shape, pose, *o))
                world_->contactPairTest(&probe, const_cast<btCollisionObject*>(o), cb);
        candidateScratch_ = std::move(candidates);
    }
    std::sort(cb.found.begin(), cb.found.end(), [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (ColliderRec* c : cb.found) out.push_back(c->comp);
    return out;
}

}  // namespace engine::detail
