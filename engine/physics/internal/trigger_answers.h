// The last overlap answer of each trigger pair, kept with everything it was worked out
// from. A figure standing still in the water's trigger asks the same question step after
// step; while neither side's pose, shapes nor collider set changed, the answer is the one
// found before, bit for bit. Sides of up to kParts colliders are kept (a body's compound
// of a few, or one collider). Internal to the physics library.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/internal/contact_tracker.h"

namespace engine::detail {

class TriggerAnswers {
public:
    static constexpr int kParts = 4;

    // The pair's key: its broadphase proxies' ids, never reused while the world lasts.
    [[nodiscard]] static std::uint64_t keyOf(const btBroadphasePair& pair);

    // Whether the pair's last answer was worked out from these very sides; its touches
    // are then appended to `out`.
    [[nodiscard]] bool recall(std::uint64_t key, const btCollisionObject& a, const btCollisionObject& b,
                              std::uint64_t step, std::vector<ContactPair>& out);
    // Keeps the answer the overlap tests found for the pair: `touches`, none if empty.
    // Sides of more colliders than kept are not kept.
    void remember(std::uint64_t key, const btCollisionObject& a, const btCollisionObject& b, std::uint64_t step,
                  const ContactPair* touches, std::size_t count);
    // Forgets the pair (its shapes nearly touch: Bullet answers it now).
    void forget(std::uint64_t key) { answers_.erase(key); }
    // Drops answers of pairs not asked about for a while (gone, or asleep).
    void sweep(std::uint64_t step);
    void clear() { answers_.clear(); }
    [[nodiscard]] std::size_t size() const { return answers_.size(); }

private:
    // One side as the overlap tests saw it.
    struct Side {
        btTransform pose;
        const btCollisionShape* shape = nullptr;
        // A body's compound revision: any collider added to or taken off the body bumps
        // it, so a new shape built where a freed one was is never taken for the old one.
        int revision = 0;
        int children = 0;  // a compound's children, each at its place in the body
        std::array<btTransform, kParts> local;
    };
    struct Answer {
        Side a, b;
        int touches = 0;
        std::array<ContactPair, kParts> touch;
        std::uint64_t asked = 0;  // the step that last asked
    };
    [[nodiscard]] static bool capture(const btCollisionObject& o, Side& out);
    [[nodiscard]] static bool matches(const Side& side, const btCollisionObject& o);

    std::unordered_map<std::uint64_t, Answer> answers_;
    std::uint64_t swept_ = 0;
};

}  // namespace engine::detail
