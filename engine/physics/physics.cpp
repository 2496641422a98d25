// The Physics system: the engine-facing side of the world (frame hooks, queries).
#include "engine/physics/physics.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// For a collider on a child of a body's object, this gives the body's object rather than the
// child; a default-made hit has neither and yields null.
GameObject* RaycastHit::owner() const { return body ? &body->gameObject() : object; }

Physics::Physics(Engine& engine) : world_(std::make_unique<detail::World>(engine)) {}
// Defined here, where World is a complete type: unique_ptr needs that to delete it, and the header
// only declares the class.
Physics::~Physics() = default;

std::optional<RaycastHit> Physics::raycast(const RaycastQuery& query) { return world_->raycast(query); }
std::vector<RaycastHit> Physics::raycastAll(const RaycastQuery& query) { return world_->raycastAll(query); }
void Physics::raycastAll(const RaycastQuery& query, std::vector<RaycastHit>& out) { world_->raycastAll(query, out); }

std::vector<Collider*> Physics::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, const OverlapQuery& query) {
    // Keeps every half-extent positive, so a flat or mirrored box still has volume: (-0.5, 0, 2)
    // becomes (0.5, 0.0001, 2).
    auto extent = [](float v) { return std::max(std::fabs(v), 1e-4f); };
    btBoxShape box(btVector3(extent(halfExtents.x), extent(halfExtents.y), extent(halfExtents.z)));
    box.setMargin(0);
    // The shape can live on the stack because overlap only lends it to a temporary probe and
    // returns Collider pointers.
    return world_->overlap(box, detail::toBt(center, rotation.normalized()), query);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, const OverlapQuery& query) {
    // A radius of -2 queries as 2, and 0 becomes 0.0001, which still finds colliders around the
    // point.
    btSphereShape sphere(std::max(std::fabs(radius), 1e-4f));
    return world_->overlap(sphere, detail::toBt(center, Quat{}), query);
}

void Physics::setSleepingAllowed(bool allowed) { world_->setSleepingAllowed(allowed); }
std::size_t Physics::bodyCount() const { return world_->bodyCount(); }
std::size_t Physics::colliderCount() const { return world_->colliderCount(); }

void Physics::physicsStep(double step) { world_->step(step); }
void Physics::sceneUnloading(Scene& scene) { world_->sceneUnloading(scene); }

}  // namespace engine
