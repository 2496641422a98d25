// Bullet result callbacks that see only the colliders a query asks for: by layer, by
// trigger choice, and leaving out one body (a vehicle's own). Bullet's group and mask
// filtering is two-way, so the choice is made here per collider instead.
// Internal to the physics library.
#pragma once

#include <vector>

#include "engine/physics/internal/world.h"

namespace engine::detail {

struct QueryFilter {
    const World* world = nullptr;
    std::uint32_t layerMask = ~0u;
    bool triggers = true;
    const BodyRec* exclude = nullptr;

    // A first cut per collision object; compound children are judged per hit.
    [[nodiscard]] bool mayHit(const btCollisionObject* object) const;
    [[nodiscard]] ColliderRec* accept(const btCollisionObject* object, int index) const;
};

class ClosestHit : public btCollisionWorld::ClosestRayResultCallback {
public:
    ClosestHit(const btVector3& from, const btVector3& to, QueryFilter filter)
        : ClosestRayResultCallback(from, to), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
    ColliderRec* collider = nullptr;

private:
    QueryFilter filter_;
};

class AllHits : public btCollisionWorld::RayResultCallback {
public:
    struct Hit {
        btScalar fraction;
        btVector3 normal;
        ColliderRec* collider;
    };
    explicit AllHits(QueryFilter filter) : filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
    std::vector<Hit> hits;

private:
    QueryFilter filter_;
};

}  // namespace engine::detail
