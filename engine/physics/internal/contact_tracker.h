// Which collider pairs touch, step after step: from the pairs touching now and those of
// the step before it tells enters, stays and exits, in a fixed order (by pair ids).
// Pairs live in a hash table stamped with the step that last saw them, so a step costs
// one lookup per touch and only the changes are sorted. Internal to the physics library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace engine::detail {

enum class ContactKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

// Kept small: most pairs just go on touching. Where and how hard is looked up from the
// contact (`where`, a Bullet manifold and point valid in the step that found it) only for
// the pairs that begin.
struct ContactPair {
    std::uint32_t a = 0, b = 0;  // collider ids, a < b
    bool trigger = false;
    bool swapped = false;  // `where` sees b as its first body
    int point = 0;
    const void* where = nullptr;
    const void* sideA = nullptr;  // the colliders' records, valid while the pair is kept
    const void* sideB = nullptr;
};

// What a collision enter tells besides the other side.
struct ContactDetail {
    Vec3 point{};
    Vec3 normal{};            // from b towards a
    Vec3 relativeVelocity{};  // a's body relative to b's
};

// One side of a contact event, held by handles so a side switched off by an earlier
// handler in the same delivery is noticed.
struct ContactSide {
    Ref<Collider> collider;
    Ref<RigidBody> body;
};

struct ContactChange {
    ContactKind kind;
    ContactPair pair;
    // The handles of the pair's two sides, kept with the pair from step to step (a pair
    // that goes on touching takes none anew); valid while the tracker holds (see hold()).
    std::array<ContactSide, 2>* sides = nullptr;
};

struct ContactEvent {
    ContactKind kind;
    ContactPair pair;
    // The sides of pair.a and pair.b: the tracker's, or, when null, the event's own.
    const std::array<ContactSide, 2>* kept = nullptr;
    std::array<ContactSide, 2> own;
    ContactDetail detail;
    [[nodiscard]] const ContactSide& side(std::size_t i) const { return kept ? (*kept)[i] : own[i]; }
};

class ContactTracker {
public:
    void begin();
    // Records that colliders `a` and `b` touch in this step; repeats are merged.
    void touch(ContactPair pair);
    // Ends the step: enters and stays of the pairs touching now, exits of those that
    // stopped, triggers before collisions, each group by pair ids. A pair not touched in
    // the step still touches when `unchanged` says neither side could have moved (both
    // slept through it, so Bullet did not look).
    // The changes are written into `out` (cleared first), so a caller can keep its capacity.
    void finish(const std::function<bool(const ContactPair&)>& unchanged, std::vector<ContactChange>& out);
    // Forgets every pair of collider `id` and returns them by pair ids (it left the world).
    [[nodiscard]] std::vector<ContactPair> removeAll(std::uint32_t id);
    [[nodiscard]] bool contains(std::uint32_t a, std::uint32_t b) const;
    // The records of the colliders touching collider `id`.
    [[nodiscard]] std::vector<const void*> partnersOf(std::uint32_t id) const;
    void clear();
    [[nodiscard]] std::size_t size() const { return pairs_.size(); }
    // Counts the pairs forgotten so far: while it stays the same, every pair known at a
    // reading is still known (contains() is true without asking).
    [[nodiscard]] std::uint64_t removals() const { return removals_; }
    // While held, pairs that are forgotten keep their sides until the last release(), so
    // the changes handed out stay readable while their events go out.
    void hold() { ++held_; }
    void release();

private:
    struct Entry {
        ContactPair pair;
        std::uint64_t seen = 0;  // the step that last touched it
        std::array<ContactSide, 2> sides;
    };
    using Pairs = std::unordered_map<std::uint64_t, Entry>;
    // Takes the pair out; its node (and sides) is kept while held.
    Pairs::iterator forget(Pairs::iterator it);

    Pairs pairs_;
    std::vector<Pairs::node_type> forgotten_;
    int held_ = 0;
    std::vector<ContactChange> enters_, stays_, exits_;
    std::uint64_t step_ = 0;
    std::uint64_t removals_ = 0;
};

}  // namespace engine::detail
