// The physics facility of an engine: steps the simulation of the loaded scene's bodies
// and colliders, delivers their contact events, and answers ray and overlap queries.
// Reached with Physics::of(engine).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class Collider;
class RigidBody;

namespace detail {
class World;
}

struct RaycastQuery {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // need not be normalized
    float maxDistance = std::numeric_limits<float>::infinity();
    std::uint32_t layerMask = Layers::kDefaultRaycastMask;
    std::optional<bool> hitTriggers = std::nullopt;  // unset: the scene's queriesHitTriggers
};

// The pointers are valid until objects are destroyed; use them at once.
struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* body = nullptr;       // the body the collider belongs to, if any
    GameObject* object = nullptr;    // the collider's own object

    // The body's object when there is a body, else the collider's object.
    [[nodiscard]] GameObject* owner() const;
};

struct OverlapQuery {
    std::uint32_t layerMask = Layers::kDefaultRaycastMask;
    std::optional<bool> hitTriggers = std::nullopt;  // unset: the scene's queriesHitTriggers
};

class Physics : public System {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The physics of `engine`, made on first use.
    [[nodiscard]] static Physics& of(Engine& engine) { return engine.systemOrAdd<Physics>(engine); }

    // The closest hit along the ray, if any.
    [[nodiscard]] std::optional<RaycastHit> raycast(const RaycastQuery& query);
    // Every hit along the ray, nearest first.
    [[nodiscard]] std::vector<RaycastHit> raycastAll(const RaycastQuery& query);
    // The same into `out` (cleared first): a caller that keeps it casts without allocating.
    void raycastAll(const RaycastQuery& query, std::vector<RaycastHit>& out);
    // Colliders touching the box; negative half-extents count as their absolute value.
    [[nodiscard]] std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = {},
                                                    const OverlapQuery& query = {});
    [[nodiscard]] std::vector<Collider*> overlapSphere(Vec3 center, float radius, const OverlapQuery& query = {});

    // Resting bodies stop being simulated until something touches them (on by default).
    void setSleepingAllowed(bool allowed);
    [[nodiscard]] std::size_t bodyCount() const;
    [[nodiscard]] std::size_t colliderCount() const;

    void physicsStep(double step) override;
    void sceneUnloading(Scene& scene) override;

    [[nodiscard]] detail::World& world() { return *world_; }

private:
    std::unique_ptr<detail::World> world_;
};

}  // namespace engine
