// Pair bookkeeping for contact events: sorted vectors, so each step's comparison is one
// merge pass and the order of events never depends on memory layout.
#include "engine/physics/internal/contact_tracker.h"

#include <algorithm>

namespace engine::detail {

namespace {
bool less(const ContactPair& x, const ContactPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
bool same(const ContactPair& x, const ContactPair& y) { return x.a == y.a && x.b == y.b; }
}  // namespace

void ContactTracker::touch(ContactPair pair) {
    if (pair.a > pair.b) {
        std::swap(pair.a, pair.b);
        pair.normal = -pair.normal;
        pair.relativeVelocity = -pair.relativeVelocity;
    }
    next_.push_back(pair);
}

std::vector<ContactChange> ContactTracker::finish() {
    // Stable: of repeated touches of one pair, the first recorded is kept.
    std::stable_sort(next_.begin(), next_.end(), less);
    next_.erase(std::unique(next_.begin(), next_.end(), same), next_.end());

    std::vector<ContactChange> enters, stays, exits;
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < next_.size()) {
        if (j == next_.size() || (i < current_.size() && less(current_[i], next_[j]))) {
            exits.push_back({current_[i].trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, current_[i]});
            ++i;
        } else if (i == current_.size() || less(next_[j], current_[i])) {
            enters.push_back({next_[j].trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, next_[j]});
            ++j;
        } else {
            // A pair keeps the kind it started with, so every enter gets its own exit.
            next_[j].trigger = current_[i].trigger;
            if (next_[j].trigger) stays.push_back({ContactKind::TriggerStay, next_[j]});
            ++i;
            ++j;
        }
    }
    current_.swap(next_);
    next_.clear();

    std::vector<ContactChange> out;
    out.reserve(enters.size() + stays.size() + exits.size());
    auto take = [&out](std::vector<ContactChange>& from, bool trigger) {
        for (auto& c : from)
            if (c.pair.trigger == trigger) out.push_back(c);
    };
    for (bool trigger : {true, false}) {
        take(enters, trigger);
        take(stays, trigger);
        take(exits, trigger);
    }
    return out;
}

std::vector<ContactPair> ContactTracker::removeAll(std::uint32_t id) {
    std::vector<ContactPair> gone;
    std::erase_if(current_, [&](const ContactPair& p) {
        if (p.a != id && p.b != id) return false;
        gone.push_back(p);
        return true;
    });
    return gone;
}

bool ContactTracker::contains(std::uint32_t a, std::uint32_t b) const {
    if (a > b) std::swap(a, b);
    ContactPair key;
    key.a = a;
    key.b = b;
    return std::binary_search(current_.begin(), current_.end(), key, less);
}

}  // namespace engine::detail
