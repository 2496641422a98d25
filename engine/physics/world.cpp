// The physics world's set-up and its colliders: joining and leaving, placed on their body
// (or as static ones) and moved between them as bodies come and go.
// Placement is lazy: it happens before the next step or query, so an object that gets
// its body after its colliders is built once.
#include "engine/physics/internal/world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/shapes.h"
#include "engine/physics/internal/step_world.h"
#include "engine/physics/internal/vehicle.h"
#include "engine/physics/internal/world_helpers.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine::detail {

namespace {

// Room for the touching pairs of the busiest level, with margin (see World::World).
constexpr int kManifoldPool = 512, kAlgorithmPool = 512;

struct Side {
    BodyRec* body = nullptr;
    bool trigger = false;
    bool known = false;
};

Side pairSide(const btCollisionObject* o) {
    switch (static_cast<Role>(o->getUserIndex())) {
        case Role::Body: return {static_cast<BodyRec*>(o->getUserPointer()), false, true};
        case Role::Collider: {
            auto* c = static_cast<ColliderRec*>(o->getUserPointer());
            return {c->body, c->key.trigger, true};
        }
        case Role::None: break;
    }
    return {};
}

}  // namespace

// Which pairs Bullet should even look at: never two colliders without a body, never a
// body with itself, solid pairs only when one side is dynamic; triggers meet anything
// that has a body.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a = pairSide(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Side b = pairSide(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.known || !b.known) return false;
        if (a.body && a.body == b.body) return false;
        if (!a.body && !b.body) return false;
        if (a.trigger || b.trigger) return true;
        return (a.body && !a.body->kinematic) || (b.body && !b.body->kinematic);
    }
};

World::World(Engine& engine) : engine_(engine) {
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms: 4 MB
    // written through at start-up, against the few hundred touching pairs of our busiest
    // level. Past the pool Bullet takes the rest from the heap, so nothing else changes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = makePairDispatcher(*config_, *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, 0, 0));  // gravity is added with the other forces, per body
    world_->setForceUpdateAllAabbs(false);   // static colliders update when they are moved
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

World::~World() {
    for (auto& b : bodies_) {
        world_->removeRigidBody(b->rb.get());
        b->comp->transform().unwatch(b->watch);
        b->comp->rec_ = nullptr;
        b->comp->world_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->object) world_->removeCollisionObject(c->object.get());
        c->comp->transform().unwatch(c->watch);
        c->comp->rec_ = nullptr;
        c->comp->world_ = nullptr;
    }
    for (auto& w : wheels_) {
        w->comp->rec_ = nullptr;
        w->comp->world_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
    wheels_.clear();
}

void World::setSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    for (auto& b : bodies_) refreshBody(*b);
}

bool World::sceneQueriesHitTriggers() const {
    Scene* s = engine_.scene();
    return s ? s->queriesHitTriggers : true;
}

void World::warnOnce(const void* who, const std::string& message) {
    if (warned_.insert(who).second) engine_.log().write(message);
}

// ---- colliders ----------------------------------------------------------------------

void World::add(Collider& collider) {
    if (collider.rec_) return;
    unloading_ = false;
    auto rec = std::make_unique<ColliderRec>();
    rec->comp = &collider;
    rec->transform = &collider.transform();
    rec->id = nextId_++;
    rec->slot = colliders_.size();
    byId_[rec->id] = rec.get();
    colliderMarks_.hook(rec->watch, rec->slot);  // before the watch, which may be set at once
    collider.transform().watch(rec->watch);
    collider.rec_ = rec.get();
    collider.world_ = this;
    pending_.push_back(rec.get());
    colliders_.push_back(std::move(rec));
}

void World::remove(Collider& collider) {
    ColliderRec* c = collider.rec_;
    if (!c) return;
    std::vector<ContactEvent> exits;
    if (!c->body && !unloading_) wakeTouching(*c);
    if (!unloading_) exits = takeContactsOf(*c);
    else (void)contacts_.removeAll(c->id);
    unplace(*c);
    std::erase(pending_, c);
    byId_.erase(c->id);
    collider.transform().unwatch(c->watch);
    collider.rec_ = nullptr;
    collider.world_ = nullptr;
    const std::size_t slot = c->slot;
    swapErase(colliders_, c);
    // The last collider took the slot (or the slot was the last): its mark goes with it.
    if (slot < colliders_.size()) colliderMarks_.moveSlot(colliders_[slot]->watch, colliders_.size(), slot);
    else colliderMarks_.clear(slot);
    deliver(exits);  // last: handlers may change the world again
}

void World::place(ColliderRec& c) {
    Collider& comp = *c.comp;
    BodyRec* body = bodyFor(comp.gameObject());
    c.body = body;
    c.key = shapeKeyOf(comp, body != nullptr);
    c.center = comp.center();
    c.version = comp.transform().version();
    c.watch.moved = false;
    c.parent = comp.gameObject().parent();
    c.attached = true;
    std::string why;
    if (!buildShape(c.key, c.shape, why)) {
        warnOnce(&comp, "physics: " + comp.typeName() + " on " + comp.gameObject().path() + " " + why +
                            "; it takes no part in collisions");
        return;
    }
    c.shape.shape->setUserPointer(&c);
    btTransform pose = colliderPose(comp);
    if (!body) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.shape.get());
        c.object->setWorldTransform(pose);
        c.object->setUserIndex(static_cast<int>(Role::Collider));
        c.object->setUserPointer(&c);
        c.object->setFriction(0.6f);
        if (c.key.trigger) c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_->addCollisionObject(c.object.get(), -1, -1);
        c.object->forceActivationState(ISLAND_SLEEPING);  // static: only moved by code
        c.movedForStep = steps_ + 1;
        return;
    }
    body->colliders.push_back(&c);
    // On its body's own object a collider sits at its scaled center in the body's frame,
    // exactly (as the sync places it after a move); below it, the world poses tell.
    if (&body->comp->gameObject() == &comp.gameObject())
        c.local = btTransform(btMatrix3x3::getIdentity(), toBt(scale(comp.transform().lossyScale(), comp.center())));
    else
        c.local = objectPose(body->comp->gameObject()).inverse() * pose;
    if (c.key.trigger) {
        // A trigger of a body is an object of its own that follows the body, so its
        // contacts never push and are told apart from the body's solid ones.
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.shape.get());
        c.object->setWorldTransform(body->rb->getWorldTransform() * c.local);
        c.object->setUserIndex(static_cast<int>(Role::Collider));
        c.object->setUserPointer(&c);
        c.object->setCollisionFlags((c.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_->addCollisionObject(c.object.get(), -1, -1);
        c.object->forceActivationState(DISABLE_DEACTIVATION);
        ++body->followers;
        return;
    }
    body->compound->addChildShape(c.local, c.shape.shape.get());
    body->massDirty = true;
    bodiesDirty_ = true;
    body->rb->activate(true);
    chooseShape(*body);
    if (body->rb->getBroadphaseHandle()) world_->updateSingleAabb(body->rb.get());
}

void World::unplace(ColliderRec& c) {
    if (!c.attached) return;
    if (!c.body) wakeTouching(c);
    if (c.object) {
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
        if (c.body) --c.body->followers;
    } else if (c.body && c.shape.shape) {
        c.body->compound->removeChildShape(c.shape.shape.get());
        c.body->massDirty = true;
        bodiesDirty_ = true;
        c.body->rb->activate(true);
        chooseShape(*c.body);  // before the shape goes: the body may be colliding as it
    }
    if (c.body) std::erase(c.body->colliders, &c);
    c.shape = ShapeHolder{};
    c.body = nullptr;
    c.attached = false;
}

void World::detachSubtree(GameObject& root) {
    for (Collider* col : root.getComponentsInChildren<Collider>()) {
        ColliderRec* c = col->rec_;
        if (!c || !c->attached || bodyFor(col->gameObject()) == c->body) continue;
        unplace(*c);
        pending_.push_back(c);
    }
    for (WheelCollider* wc : root.getComponentsInChildren<WheelCollider>()) {
        WheelRec* w = wc->rec_;
        if (!w || !w->placed || bodyFor(wc->gameObject()) == w->body) continue;
        unplaceWheel(*w);
        pendingWheels_.push_back(w);
    }
}

void World::flushPending() {
    // The lists are swapped with kept ones, so a queued collider costs no allocation.
    if (!pending_.empty()) {
        placing_.swap(pending_);
        for (ColliderRec* c : placing_)
            if (!c->attached) place(*c);
        placing_.clear();
    }
    if (!pendingWheels_.empty()) {
        placingWheels_.swap(pendingWheels_);
        for (WheelRec* w : placingWheels_)
            if (!w->placed) placeWheel(*w);
        placingWheels_.clear();
    }
    // Every place that dirties a body says so: most calls (one before every query) have
    // no body to look at.
    if (!bodiesDirty_) return;
    bodiesDirty_ = false;
    for (auto& b : bodies_) {
        if (b->wheelsDirty) {
            rebuildVehicle(*b);
            bodyMarks_.mark(b->slot);  // a vehicle keeps its body awake: the sync looks again
        }
        if (b->massDirty) applyFields(*b);
    }
}

// ---- scene changes ------------------------------------------------------------------

void World::sceneUnloading(Scene&) {
    unloading_ = true;  // objects going with the scene end their contacts silently
    contacts_.clear();
    receivers_.clear();
    triggerAnswers_.clear();
}

}  // namespace engine::detail
