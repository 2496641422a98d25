// The Bullet world behind one engine's Physics system: registration of bodies,
// colliders and wheels, keeping them in step with their transforms, the step itself,
// contact events and queries. Internal to the physics library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/physics/internal/contact_tracker.h"
#include "engine/physics/internal/receivers.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/internal/slot_marks.h"
#include "engine/physics/internal/trigger_answers.h"
#include "engine/physics/physics.h"

namespace engine::detail {

class World;

// The collision dispatcher of `world`: trigger pairs go to World::nearPair (trigger_pairs.cpp).
[[nodiscard]] std::unique_ptr<btCollisionDispatcher> makePairDispatcher(btCollisionConfiguration& config, World& world);

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    [[nodiscard]] Engine& engine() const { return engine_; }
    [[nodiscard]] btDiscreteDynamicsWorld& bt() { return *world_; }

    // Components join when they become active and enabled and leave when they stop.
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(WheelCollider& wheel);
    void remove(WheelCollider& wheel);
    // A field of a registered collider was written: the next sync compares its fields
    // with those its shape was built from.
    void colliderWritten(const ColliderRec& c) { colliderMarks_.mark(c.slot); }
    // A mirrored field of a registered body was written, or a move asked for.
    void bodyWritten(const BodyRec& b) { bodyMarks_.mark(b.slot); }

    void step(double dt);
    void sceneUnloading(Scene& scene);
    // Brings moves made by code into the world before a query, once per frame phase.
    void prepareQuery();

    // Queries (queries.cpp).
    [[nodiscard]] std::optional<RaycastHit> raycast(const RaycastQuery& q, const BodyRec* exclude = nullptr);
    [[nodiscard]] std::vector<RaycastHit> raycastAll(const RaycastQuery& q);
    void raycastAll(const RaycastQuery& q, std::vector<RaycastHit>& out);
    [[nodiscard]] std::vector<Collider*> overlap(const btCollisionShape& shape, const btTransform& pose,
                                                 const OverlapQuery& q);
    // The collider that a contact or hit on `object` (child `index` of a compound) means.
    [[nodiscard]] ColliderRec* colliderAt(const btCollisionObject* object, int index) const;
    [[nodiscard]] ColliderRec* colliderOfShape(const btCollisionObject* object, const btCollisionShape* shape) const;
    // Whether a query with this mask and trigger choice sees the collider.
    [[nodiscard]] static bool visible(const ColliderRec& c, std::uint32_t layerMask, bool triggers,
                                      const BodyRec* exclude);
    [[nodiscard]] bool sceneQueriesHitTriggers() const;

    void setSleepingAllowed(bool allowed);
    [[nodiscard]] std::size_t bodyCount() const { return bodies_.size(); }
    [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }

    // Forces a body's Bullet state to agree with its component fields now.
    void refreshBody(BodyRec& b);

    // The dispatcher's near callback: a trigger pair is tested for overlap only and its
    // touches kept for the step's contact events; other pairs go to Bullet.
    void nearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

private:
    friend class PairFilter;
    // Placement (world.cpp).
    void flushPending();
    void place(ColliderRec& c);
    void unplace(ColliderRec& c);
    void placeWheel(WheelRec& w);
    void unplaceWheel(WheelRec& w);
    void detachSubtree(GameObject& root);
    void addBodyToWorld(BodyRec& b);
    void removeBodyFromWorld(BodyRec& b);
    void updateMass(BodyRec& b);
    void chooseShape(BodyRec& b);
    [[nodiscard]] BodyRec* bodyFor(const GameObject& object) const;

    // Keeping poses in step (world_sync.cpp).
    void syncFromTransforms(bool applyMoves);
    void syncBody(BodyRec& b, bool applyMoves);
    // A collider that moved or whose fields changed since it was last placed.
    void moveCollider(ColliderRec& c, std::uint64_t version, bool rebuild);
    void applyFields(BodyRec& b);
    // Whether applyFields would find nothing to do.
    [[nodiscard]] bool fieldsAsApplied(const BodyRec& b) const;
    void integrateVelocities(double dt);
    void writeBack();
    void placeFollowers(BodyRec& b);

    // Vehicles (vehicles.cpp).
    void rebuildVehicle(BodyRec& b);
    void beforeVehicles(double dt);
    void afterVehicles(double dt);

    // Contacts (contacts.cpp).
    void collectContacts();
    // `removals`: the tracker's removals() when the events were made, so an ongoing pair
    // is looked up again only if some pair has gone since (a handler ended it, perhaps).
    void deliver(const std::vector<ContactEvent>& events, std::uint64_t removals = ~std::uint64_t{0});
    [[nodiscard]] std::vector<ContactEvent> takeContactsOf(ColliderRec& c);
    [[nodiscard]] ContactSide sideOf(const ColliderRec& c) const;
    static void keepSide(ContactSide& side, const ColliderRec& c);
    [[nodiscard]] ContactDetail detailOf(const ContactPair& pair, const ColliderRec& a, const ColliderRec& b) const;
    [[nodiscard]] bool sleptThroughStep(const ColliderRec& c) const;
    // Bodies asleep on a static collider that moves or goes must look again.
    void wakeTouching(const ColliderRec& c);

    // A message about bad set-up, logged once per component.
    void warnOnce(const void* who, const std::string& message);

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::vector<std::unique_ptr<WheelRec>> wheels_;
    std::unordered_map<std::uint32_t, ColliderRec*> byId_;
    std::vector<ColliderRec*> pending_;  // waiting to be placed, in the order they came
    std::vector<WheelRec*> pendingWheels_;
    std::unordered_set<const void*> warned_;
    std::uint32_t nextId_ = 1;
    ContactTracker contacts_;
    ReceiverCache receivers_;  // who hears of contacts, per object
    std::vector<ContactPair> triggerTouches_;  // found by nearPair in the running step
    std::vector<const btCollisionObject*> candidateScratch_;  // an overlap query's candidates
    // Kept between steps so a steady level's contact events cost no allocation.
    std::vector<ContactChange> changeScratch_;
    std::vector<ContactEvent> eventScratch_;
    bool sleepingAllowed_ = true;
    bool unloading_ = false;
    bool inStep_ = false;
    std::uint64_t steps_ = 0;  // physics steps done; the next one is steps_ + 1
    std::uint64_t syncedFrame_ = ~0ull;
    double syncedPhysicsTime_ = -1;

    // ---- what the next sync looks at (world.cpp, world_sync.cpp) ----
    // Colliders moved (their watches are hooked here) or written since the last sync, by
    // slot in colliders_; the sync walks them in slot order.
    SlotMarks colliderMarks_;
    SlotMarks bodyMarks_;  // the same for bodies, by slot in bodies_
    std::vector<ColliderRec*> placing_;  // pending_ while it is placed (kept: no allocation)
    std::vector<WheelRec*> placingWheels_;
    // Set wherever a body's mass or wheels go dirty; flushPending then looks at them all.
    bool bodiesDirty_ = false;

    // ---- the step's trigger pairs (trigger_pairs.cpp, contacts.cpp) ----
    TriggerAnswers triggerAnswers_;  // each unchanged trigger pair's last answer
};

}  // namespace engine::detail
