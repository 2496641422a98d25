// Contact receivers kept between steps (see internal/receivers.h).
#include "engine/physics/internal/receivers.h"

#include "engine/core/game_object.h"

namespace engine::detail {

ReceiverCache::Entry& ReceiverCache::entryFor(const GameObject& object) {
    Entry& e = entries_[&object];
    const auto& components = object.components();
    // Same pointers in the same places and none of them destroyed: the very same
    // components (a destroyed one's place taken by a new one at its address shows as dead).
    bool same = e.seen.size() == components.size();
    for (std::size_t i = 0; same && i < components.size(); ++i)
        same = e.seen[i] == components[i].get() && e.handles[i].get() != nullptr;
    e.current = same;
    if (same || e.inUse > 0) return e;
    e.handles = snapshot(object);
    e.seen.resize(components.size());
    for (std::size_t i = 0; i < components.size(); ++i) e.seen[i] = components[i].get();
    e.current = true;
    return e;
}

std::vector<Ref<Component>> ReceiverCache::snapshot(const GameObject& object) {
    const auto& components = object.components();
    std::vector<Ref<Component>> out;
    out.reserve(components.size());
    for (const auto& c : components) out.emplace_back(c.get());
    return out;
}

void ReceiverCache::clear() {
    if (inUse_ == 0) entries_.clear();
}

}  // namespace engine::detail
