// Trigger pair answers kept between steps (see internal/trigger_answers.h).
#include "engine/physics/internal/trigger_answers.h"

#include "engine/physics/internal/bit_compare.h"
#include "engine/physics/internal/records.h"

namespace engine::detail {

namespace {

// Answers not asked about for this many steps are dropped.
constexpr std::uint64_t kStale = 256;

// The user pointer is a BodyRec only for the Body role, so the role is checked before the cast.
// Other objects report a constant 0.
int revisionOf(const btCollisionObject& o) {
    if (static_cast<Role>(o.getUserIndex()) != Role::Body) return 0;
    return static_cast<const BodyRec*>(o.getUserPointer())->compound->getUpdateRevision();
}

}  // namespace

// The first proxy's id fills the high 32 bits and the second's the low ones: ids 1 and 2 give
// 4294967298. The order counts, so swapped proxies make a different key.
std::uint64_t TriggerAnswers::keyOf(const btBroadphasePair& pair) {
    return std::uint64_t{static_cast<std::uint32_t>(pair.m_pProxy0->m_uniqueId)} << 32 |
           static_cast<std::uint32_t>(pair.m_pProxy1->m_uniqueId);
}

bool TriggerAnswers::capture(const btCollisionObject& o, Side& out) {
    out.shape = o.getCollisionShape();
    out.pose = o.getWorldTransform();
    out.revision = revisionOf(o);
    out.children = 0;
    if (!out.shape->isCompound()) return true;
    const auto& compound = static_cast<const btCompoundShape&>(*out.shape);
    out.children = compound.getNumChildShapes();
    // Checked before the copy, as the loop below must not write past the room for kParts
    // transforms. On false the side is only partly filled.
    if (out.children > kParts) return false;
    for (int i = 0; i < out.children; ++i) out.local[static_cast<std::size_t>(i)] = compound.getChildTransform(i);
    return true;
}

// The remembered shape pointer is only compared, never followed; child transforms are read from
// the live object.
bool TriggerAnswers::matches(const Side& side, const btCollisionObject& o) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape != side.shape || revisionOf(o) != side.revision || !identical(side.pose, o.getWorldTransform())) return false;
    if (!shape->isCompound()) return true;
    // Children are only added or taken off with the revision; they may move without it.
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    if (compound.getNumChildShapes() != side.children) return false;
    for (int i = 0; i < side.children; ++i)
        if (!identical(side.local[static_cast<std::size_t>(i)], compound.getChildTransform(i))) return false;
    return true;
}

// The objects must come in the order they were remembered in. Touches are added after whatever
// `out` holds, and true with nothing added means the pair is known not to touch.
bool TriggerAnswers::recall(std::uint64_t key, const btCollisionObject& a, const btCollisionObject& b,
                            std::uint64_t step, std::vector<ContactPair>& out) {
    auto it = answers_.find(key);
    if (it == answers_.end()) return false;
    Answer& answer = it->second;
    if (!matches(answer.a, a) || !matches(answer.b, b)) return false;
    // Being asked about keeps an answer from being swept, even if it never changes.
    answer.asked = step;
    for (int i = 0; i < answer.touches; ++i) out.push_back(answer.touch[static_cast<std::size_t>(i)]);
    return true;
}

void TriggerAnswers::remember(std::uint64_t key, const btCollisionObject& a, const btCollisionObject& b,
                              std::uint64_t step, const ContactPair* touches, std::size_t count) {
    Answer& answer = answers_[key];
    // The entry may be new, outdated or half captured at this point, so it is erased rather than
    // left for recall to find.
    if (count > kParts || !capture(a, answer.a) || !capture(b, answer.b)) {
        answers_.erase(key);
        return;
    }
    answer.touches = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) answer.touch[i] = touches[i];
    answer.asked = step;
}

void TriggerAnswers::sweep(std::uint64_t step) {
    // After a sweep at step 256 the next runs at 512 or later. At 512 an answer last asked about
    // at step 255 goes, and one from 256 stays.
    if (step < swept_ + kStale) return;
    swept_ = step;
    std::erase_if(answers_, [&](const auto& entry) { return entry.second.asked + kStale < step; });
}

}  // namespace engine::detail
