// Which collider pairs touch, step after step: from the pairs touching now and those of
// the step before it tells enters, stays and exits, in a fixed order (by pair ids).
// Internal to the physics library.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace engine::detail {

enum class ContactKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

struct ContactPair {
    std::uint32_t a = 0, b = 0;  // collider ids, a < b
    bool trigger = false;
    Vec3 point{};
    Vec3 normal{};  // from b towards a
    Vec3 relativeVelocity{};  // a's body relative to b's
};

struct ContactChange {
    ContactKind kind;
    ContactPair pair;
};

// One side of a contact event, held by handles so a side switched off by an earlier
// handler in the same delivery is noticed.
struct ContactSide {
    Ref<Collider> collider;
    Ref<RigidBody> body;
};

struct ContactEvent {
    ContactKind kind;
    ContactPair pair;
    ContactSide a, b;  // the sides of pair.a and pair.b
};

class ContactTracker {
public:
    void begin() { next_.clear(); }
    // Records that colliders `a` and `b` touch in this step; repeats are merged.
    void touch(ContactPair pair);
    // Ends the step: enters and stays of the pairs touching now, exits of those that
    // stopped, triggers before collisions, each group by pair ids.
    [[nodiscard]] std::vector<ContactChange> finish();
    // Forgets every pair of collider `id` and returns them (it left the world).
    [[nodiscard]] std::vector<ContactPair> removeAll(std::uint32_t id);
    [[nodiscard]] bool contains(std::uint32_t a, std::uint32_t b) const;
    void clear() {
        current_.clear();
        next_.clear();
    }
    [[nodiscard]] std::size_t size() const { return current_.size(); }

private:
    std::vector<ContactPair> current_;  // sorted by (a, b)
    std::vector<ContactPair> next_;
};

}  // namespace engine::detail
