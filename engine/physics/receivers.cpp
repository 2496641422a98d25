// Contact receivers kept between steps (see internal/receivers.h).
#include "engine/physics/internal/receivers.h"

#include "engine/core/game_object.h"

namespace engine::detail {

ReceiverCache::Entry& ReceiverCache::entryFor(const GameObject& object) {
    Recent& recent = recent_[recentSlot(object)];
    if (recent.object != &object) recent = {&object, &entries_[&object]};
    Entry& e = *recent.entry;
    const auto& components = object.components();
    // Same pointers in the same places and none of them destroyed: the very same
    // components (a destroyed one's place taken by a new one at its address shows as dead).
    const std::size_t n = components.size();
    bool same = e.held.size() == n;
    for (std::size_t i = 0; same && i < n; ++i)
        same = e.held[i].seen == components[i].get() && e.held[i].handle.get() != nullptr;
    e.current = same;
    if (same || e.inUse > 0) return e;
    e.held.clear();
    e.held.reserve(n);
    for (const auto& c : components) e.held.push_back({c.get(), Ref<Component>(c.get())});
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
    if (inUse_ != 0) return;
    entries_.clear();
    recent_.fill({});
}

}  // namespace engine::detail
