// Pair bookkeeping for contact events. Changes are sorted by pair ids before they go out,
// so the order of events never depends on the hash table or on memory layout.
#include "engine/physics/internal/contact_tracker.h"

#include <algorithm>
#include <iterator>

namespace engine::detail {

namespace {
// The smaller id must come first, or one pair would get two keys: ids 2 and 7 give
// 0x0000000200000007.
std::uint64_t keyOf(std::uint32_t a, std::uint32_t b) { return (std::uint64_t{a} << 32) | b; }
bool byIds(const ContactChange& x, const ContactChange& y) {
    return x.pair.a != y.pair.a ? x.pair.a < y.pair.a : x.pair.b < y.pair.b;
}
}  // namespace

void ContactTracker::begin() {
    // Advancing the stamp makes every stored pair stale at once, without a walk over the table.
    ++step_;
    enters_.clear();
    stays_.clear();
}

void ContactTracker::touch(ContactPair pair) {
    // The records move with their ids, while `where` still lists the bodies in the old order;
    // `swapped` notes that so detailOf() can flip the normal. Ids (7, 3) become (3, 7) with
    // `swapped` set.
    if (pair.a > pair.b) {
        std::swap(pair.a, pair.b);
        std::swap(pair.sideA, pair.sideB);
        pair.swapped = !pair.swapped;
    }
    auto [it, added] = pairs_.try_emplace(keyOf(pair.a, pair.b));
    Entry& e = it->second;
    if (!added && e.seen == step_) return;  // the first touch of a pair in a step counts
    if (added) {
        e.pair = pair;
        // The pointer to the sides survives later insertions, because a rehash of an unordered_map
        // does not move its elements.
        enters_.push_back({pair.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, pair, &e.sides});
    } else {
        // A pair keeps the kind it started with, so every enter gets its own exit.
        bool trigger = e.pair.trigger;
        e.pair = pair;
        e.pair.trigger = trigger;
        if (trigger) stays_.push_back({ContactKind::TriggerStay, e.pair, &e.sides});
    }
    e.seen = step_;
}

void ContactTracker::finish(const std::function<bool(const ContactPair&)>& unchanged, std::vector<ContactChange>& out) {
    std::vector<ContactChange>& exits = exits_;
    exits.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Entry& e = it->second;
        // Only pairs not touched in this step are asked about. Stamping a sleeping pair makes it
        // count as touched below.
        if (e.seen != step_ && unchanged(e.pair)) {
            e.seen = step_;
            if (e.pair.trigger) stays_.push_back({ContactKind::TriggerStay, e.pair, &e.sides});
        }
        if (e.seen == step_) {
            ++it;
            continue;
        }
        const ContactPair& p = e.pair;
        // The change copies the pair before forget() takes the entry out; its sides stay readable
        // only while the tracker is held.
        exits.push_back({p.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, p, &e.sides});
        it = forget(it);
    }
    std::sort(enters_.begin(), enters_.end(), byIds);
    std::sort(stays_.begin(), stays_.end(), byIds);
    std::sort(exits.begin(), exits.end(), byIds);
    out.clear();
    out.reserve(enters_.size() + stays_.size() + exits.size());
    // Stays are recorded for triggers only, so the second round adds just collision enters and
    // exits.
    for (bool trigger : {true, false})
        for (auto* group : {&enters_, &stays_, &exits})
            for (const ContactChange& c : *group)
                if (c.pair.trigger == trigger) out.push_back(c);
}

std::vector<ContactPair> ContactTracker::removeAll(std::uint32_t id) {
    std::vector<ContactChange> gone;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const ContactPair& p = it->second.pair;
        if (p.a != id && p.b != id) {
            ++it;
            continue;
        }
        // The kind is dropped again below; the wrapper only lets byIds sort the pairs, and
        // takeContactsOf() picks the exit kind from `trigger`.
        gone.push_back({ContactKind::TriggerExit, p});
        it = forget(it);
    }
    std::sort(gone.begin(), gone.end(), byIds);
    std::vector<ContactPair> out;
    out.reserve(gone.size());
    for (auto& c : gone) out.push_back(c.pair);
    return out;
}

bool ContactTracker::contains(std::uint32_t a, std::uint32_t b) const {
    if (a > b) std::swap(a, b);
    return pairs_.count(keyOf(a, b)) != 0;
}

std::vector<const void*> ContactTracker::partnersOf(std::uint32_t id) const {
    std::vector<const void*> out;
    for (const auto& [key, e] : pairs_) {
        if (e.pair.a == id) out.push_back(e.pair.sideB);
        else if (e.pair.b == id) out.push_back(e.pair.sideA);
    }
    return out;
}

void ContactTracker::clear() {
    // One count covers the whole table, since deliver() only checks whether the number changed.
    if (!pairs_.empty()) ++removals_;
    if (held_ > 0)
        while (!pairs_.empty()) forgotten_.push_back(pairs_.extract(pairs_.begin()));
    pairs_.clear();
    enters_.clear();
    stays_.clear();
}

ContactTracker::Pairs::iterator ContactTracker::forget(Pairs::iterator it) {
    ++removals_;
    if (held_ == 0) return pairs_.erase(it);
    // Extracting invalidates `it`, so its successor is taken first.
    auto next = std::next(it);
    forgotten_.push_back(pairs_.extract(it));
    return next;
}

void ContactTracker::release() {
    // Holds nest: when a handler causes another round of events, the inner release leaves the
    // outer round's sides alive.
    if (--held_ == 0) forgotten_.clear();
}

}  // namespace engine::detail
