// Name lookups of an animation graph.
#include "engine/anim/anim_graph.h"

namespace engine {

namespace {
// Finds states, parameters and joints by name with a linear scan that all three lookups share,
// each passing its own way to get an item's name. The result is the position of the first exact
// match, or nullopt, and that position is what the rest of the graph stores in place of names.
template <class V, class F>
std::optional<int> indexOf(const V& items, F&& nameOf, std::string_view wanted) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (nameOf(items[i]) == wanted) return static_cast<int>(i);
    return std::nullopt;
}
}  // namespace

std::optional<int> AnimGraph::stateIndex(std::string_view n) const {
    return indexOf(states, [](const AnimState& s) -> const std::string& { return s.name; }, n);
}

std::optional<int> AnimGraph::paramIndex(std::string_view n) const {
    return indexOf(parameters, [](const AnimParameter& p) -> const std::string& { return p.name; }, n);
}

std::optional<int> AnimGraph::jointIndex(std::string_view n) const {
    return indexOf(joints, [](const std::string& j) -> const std::string& { return j; }, n);
}

std::string AnimGraph::shownName() const { return name.empty() ? std::string("an inline graph") : name; }

}  // namespace engine
