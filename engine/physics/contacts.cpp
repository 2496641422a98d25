// Contact events: after each step the touching collider pairs are read from Bullet's
// contact manifolds (trigger pairs from the overlap tests) and compared with the step
// before; the events go to the components of each collider's object and of its body's
// object. Handlers may switch objects off or on while events are delivered, so every
// event is checked again just before it goes out.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/world.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

// The one caller of a component's contact hooks.
class ContactDelivery {
public:
    // Whether `c` may do something with a `kind` event: live, and its type not found
    // without that hook (its base version, a no-op, marks itself unused when called).
    [[nodiscard]] static bool mayHear(ContactKind kind, const Component& c) {
        return c.live_ && (c.unused_ & bitOf(kind)) == 0;
    }
    // Whether any component `object` has now may do something with a `kind` event.
    [[nodiscard]] static bool anyMayHear(ContactKind kind, const GameObject& object) {
        for (const auto& c : object.components())
            if (mayHear(kind, *c)) return true;
        return false;
    }
    static void send(Engine& e, ContactKind kind, Component& c, const Collision& info) {
        if (c.unused_ & bitOf(kind)) return;
        switch (kind) {
            case ContactKind::TriggerEnter: e.guarded(c, "onTriggerEnter", [&] { c.onTriggerEnter(info); }); break;
            case ContactKind::TriggerStay: e.guarded(c, "onTriggerStay", [&] { c.onTriggerStay(info); }); break;
            case ContactKind::TriggerExit: e.guarded(c, "onTriggerExit", [&] { c.onTriggerExit(info); }); break;
            case ContactKind::CollisionEnter:
                e.guarded(c, "onCollisionEnter", [&] { c.onCollisionEnter(info); });
                break;
            case ContactKind::CollisionExit: e.guarded(c, "onCollisionExit", [&] { c.onCollisionExit(info); }); break;
        }
    }

private:
    [[nodiscard]] static std::uint8_t bitOf(ContactKind kind) {
        switch (kind) {
            case ContactKind::TriggerEnter: return Component::kTriggerEnter;
            case ContactKind::TriggerStay: return Component::kTriggerStay;
            case ContactKind::TriggerExit: return Component::kTriggerExit;
            case ContactKind::CollisionEnter: return Component::kCollisionEnter;
            case ContactKind::CollisionExit: return Component::kCollisionExit;
        }
        return 0;
    }
};

namespace {

// Bullet keeps manifold points a little apart from touching; these count as touching.
constexpr btScalar kSolidTouch = 0.01f;
constexpr btScalar kTriggerTouch = 0.0f;

// How fast the collider's body came into the step: after the step a contact has already
// stopped it. Kinematic bodies get their velocity from their move during the step.
Vec3 velocityOf(const ColliderRec& c) {
    if (!c.body) return {};
    return toVec3(c.body->kinematic ? c.body->rb->getLinearVelocity() : c.body->approach);
}

// The components of `self`'s object and of its body's object (once each) hear of `other`.
// Every component of a world belongs to the world's engine, `e`.
void deliverTo(Engine& e, ReceiverCache& receivers, ContactKind kind, Collider& self, RigidBody* selfBody, Collider& other,
               RigidBody* otherBody, Vec3 point, Vec3 normal, Vec3 relativeVelocity) {
    Collision info;
    info.other = &other.gameObject();
    info.otherCollider = &other;
    info.otherBody = otherBody;
    info.thisCollider = &self;
    info.point = point;
    info.normal = normal;
    info.relativeVelocity = relativeVelocity;
    GameObject* objects[2] = {&self.gameObject(), selfBody ? &selfBody->gameObject() : nullptr};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    for (GameObject* g : objects) {
        // An object none of whose components can hear the event is passed over: no
        // handler runs there, so nothing it could have changed.
        if (!g || !ContactDelivery::anyMayHear(kind, *g)) continue;
        // Handles taken before any handler runs: a handler may add or remove components.
        receivers.forEach(*g, [&](Component* c) {
            if (c && c->isActiveAndEnabled()) ContactDelivery::send(e, kind, *c, info);
        });
    }
}

}  // namespace

ColliderRec* World::colliderAt(const btCollisionObject* object, int index) const {
    switch (static_cast<Role>(object->getUserIndex())) {
        case Role::Body: {
            const btCollisionShape* shape = object->getCollisionShape();
            if (!shape->isCompound()) return static_cast<ColliderRec*>(shape->getUserPointer());
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            if (index < 0 || index >= compound.getNumChildShapes()) return nullptr;
            return static_cast<ColliderRec*>(compound.getChildShape(index)->getUserPointer());
        }
        case Role::Collider: return static_cast<ColliderRec*>(object->getUserPointer());
        case Role::None: break;
    }
    return nullptr;
}

ColliderRec* World::colliderOfShape(const btCollisionObject* object, const btCollisionShape* shape) const {
    // Compound children and colliders' own shapes carry their record; the triangles Bullet
    // makes on the fly for a mesh do not, and belong to the mesh object's collider.
    if (shape && shape->getUserPointer()) return static_cast<ColliderRec*>(shape->getUserPointer());
    if (static_cast<Role>(object->getUserIndex()) == Role::Collider) return static_cast<ColliderRec*>(object->getUserPointer());
    return nullptr;
}

void World::wakeTouching(const ColliderRec& c) {
    for (const void* p : contacts_.partnersOf(c.id)) {
        const auto* other = static_cast<const ColliderRec*>(p);
        if (other->body && !other->body->kinematic) other->body->rb->activate(true);
    }
}

// Neither simulated in the step nor moved by code before it.
bool World::sleptThroughStep(const ColliderRec& c) const {
    if (!c.attached || !c.shape.shape) return false;
    if (c.object) return !c.object->isActive() && c.movedForStep != steps_ + 1;
    return c.body && !c.body->awakeInStep;
}

ContactSide World::sideOf(const ColliderRec& c) const {
    return {Ref<Collider>(c.comp), Ref<RigidBody>(c.body ? c.body->comp : nullptr)};
}

// Handles to the same live components are the handles sideOf() would make.
void World::keepSide(ContactSide& side, const ColliderRec& c) {
    if (side.collider.get() != c.comp) side.collider = Ref<Collider>(c.comp);
    RigidBody* body = c.body ? c.body->comp : nullptr;
    if (side.body.get() != body) side.body = Ref<RigidBody>(body);
}

void World::collectContacts() {
    contacts_.begin();
    // Trigger pairs of known shapes were tested during the step (trigger_pairs.cpp).
    for (const ContactPair& p : triggerTouches_) contacts_.touch(p);
    triggerTouches_.clear();
    triggerAnswers_.sweep(steps_);
    // Bullet looks at a pair only when one side is awake; the others cannot have changed,
    // and the tracker keeps their pairs without reading them again.
    auto looked = [](const btCollisionObject* o) {
        if (static_cast<Role>(o->getUserIndex()) == Role::Body) return static_cast<BodyRec*>(o->getUserPointer())->awakeInStep;
        return o->isActive();
    };
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (!looked(m->getBody0()) && !looked(m->getBody1())) continue;
        const ColliderRec *lastA = nullptr, *lastB = nullptr;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderRec* a = colliderAt(m->getBody0(), p.m_index0);
            ColliderRec* b = colliderAt(m->getBody1(), p.m_index1);
            if (!a || !b || a == b || !a->attached || !b->attached) continue;
            if (a == lastA && b == lastB) continue;  // the same pair at another point
            bool trigger = a->key.trigger || b->key.trigger;
            if (p.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
            lastA = a;
            lastB = b;
            ContactPair pair;
            pair.a = a->id;
            pair.b = b->id;
            pair.trigger = trigger;
            pair.point = j;
            pair.where = m;
            pair.sideA = a;
            pair.sideB = b;
            contacts_.touch(pair);
        }
        // Nothing resolves a trigger's contacts, so Bullet would keep points from where a
        // body came in long after it has moved on. Emptied, the manifold holds only what
        // the next step finds; left alone while neither side is awake to look again.
        bool trigger = !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
        if (trigger && (m->getBody0()->isActive() || m->getBody1()->isActive())) m->clearManifold();
    }
    // Taken out of the scratch slots for the step, so a handler that causes another round
    // of events meanwhile gets vectors of its own.
    std::vector<ContactChange> changes = std::move(changeScratch_);
    std::vector<ContactEvent> events = std::move(eventScratch_);
    events.clear();
    auto unchanged = [this](const ContactPair& p) {
        return sleptThroughStep(*static_cast<const ColliderRec*>(p.sideA)) &&
               sleptThroughStep(*static_cast<const ColliderRec*>(p.sideB));
    };
    // Held until the events are out: a handler that ends a pair leaves its sides readable.
    struct Hold {
        ContactTracker& tracker;
        explicit Hold(ContactTracker& t) : tracker(t) { tracker.hold(); }
        ~Hold() { tracker.release(); }  // drops the handles of the pairs that ended
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    } hold(contacts_);
    contacts_.finish(unchanged, changes);
    // A pair's records stay registered while the tracker keeps it (a collider that leaves
    // the world takes its pairs with it first), so its sides are read from them directly.
    // The pair keeps its handles from the step before while they still name these sides.
    for (const ContactChange& ch : changes) {
        const auto& a = *static_cast<const ColliderRec*>(ch.pair.sideA);
        const auto& b = *static_cast<const ColliderRec*>(ch.pair.sideB);
        keepSide((*ch.sides)[0], a);
        keepSide((*ch.sides)[1], b);
        ContactEvent& e = events.emplace_back();  // made in place: no handles to move
        e.kind = ch.kind;
        e.pair = ch.pair;
        e.kept = ch.sides;
        if (ch.kind == ContactKind::CollisionEnter) e.detail = detailOf(ch.pair, a, b);
    }
    deliver(events, contacts_.removals());
    events.clear();
    changeScratch_ = std::move(changes);
    eventScratch_ = std::move(events);
}

ContactDetail World::detailOf(const ContactPair& pair, const ColliderRec& a, const ColliderRec& b) const {
    const auto& p = static_cast<const btPersistentManifold*>(pair.where)->getContactPoint(pair.point);
    ContactDetail d;
    d.point = toVec3(p.getPositionWorldOnB());
    d.normal = toVec3(pair.swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
    d.relativeVelocity = velocityOf(a) - velocityOf(b);
    return d;
}

std::vector<ContactEvent> World::takeContactsOf(ColliderRec& c) {
    std::vector<ContactEvent> out;
    for (const ContactPair& p : contacts_.removeAll(c.id)) {
        auto a = byId_.find(p.a), b = byId_.find(p.b);
        if (a == byId_.end() || b == byId_.end()) continue;
        out.push_back({p.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, p, nullptr,
                       {sideOf(*a->second), sideOf(*b->second)}, {}});
    }
    return out;
}

void World::deliver(const std::vector<ContactEvent>& events, std::uint64_t removals) {
    for (const ContactEvent& e : events) {
        const ContactSide& sa = e.side(0);
        const ContactSide& sb = e.side(1);
        Collider* a = sa.collider.get();
        Collider* b = sb.collider.get();
        if (!a || !b) continue;
        const bool ongoing = e.kind != ContactKind::TriggerExit && e.kind != ContactKind::CollisionExit;
        // Ended by a handler meanwhile (only possible once some pair has gone).
        auto ended = [&] {
            return ongoing && contacts_.removals() != removals && !contacts_.contains(e.pair.a, e.pair.b);
        };
        if (ended()) continue;
        // A side none of whose objects can hear the event runs no handler: passed over.
        auto heard = [&](const Collider& self, const RigidBody* body) {
            const GameObject& g = self.gameObject();
            return ContactDelivery::anyMayHear(e.kind, g) ||
                   (body && &body->gameObject() != &g && ContactDelivery::anyMayHear(e.kind, body->gameObject()));
        };
        const ContactDetail& d = e.detail;
        if (RigidBody* body = sa.body.get(); heard(*a, body))
            deliverTo(engine_, receivers_, e.kind, *a, body, *b, sb.body.get(), d.point, d.normal, d.relativeVelocity);
        if (ended()) continue;
        b = sb.collider.get();
        a = sa.collider.get();
        if (!a || !b) continue;
        if (RigidBody* body = sb.body.get(); heard(*b, body))
            deliverTo(engine_, receivers_, e.kind, *b, body, *a, sa.body.get(), d.point, -d.normal, -d.relativeVelocity);
    }
}

}  // namespace engine::detail
