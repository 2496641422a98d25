// Layer names: the engine's own and those the game defines.
#include "engine/core/layers.h"

#include <mutex>

namespace engine {

namespace {
// The function-local static is built on first use, so a name can be defined before any Layers
// exists.
std::array<std::string, Layers::kCount>& gameLayers() {
    static std::array<std::string, Layers::kCount> names;
    return names;
}
}  // namespace

// Copied only by later constructors. An index outside 0 to 31 makes at() throw; a negative one
// wraps to a huge size_t.
void Layers::defineGameLayer(int index, std::string name) { gameLayers().at(static_cast<std::size_t>(index)) = std::move(name); }

Layers::Layers() {
    names_[kDefault] = "Default";
    names_[kTransparentFX] = "TransparentFX";
    names_[kIgnoreRaycast] = "Ignore Raycast";
    names_[kWater] = "Water";
    names_[kUI] = "UI";
    // Runs last, so a game name replaces a built-in one.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (!gameLayers()[i].empty()) names_[i] = gameLayers()[i];
}

std::optional<int> Layers::index(std::string_view n) const {
    // Unnamed slots hold empty strings, which an empty name would otherwise match.
    if (n.empty()) return std::nullopt;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == n) return i;
    return std::nullopt;
}

// If "Default" and "UI" keep slots 0 and 5, asking for both gives 1 | 32 = 33.
std::uint32_t Layers::mask(std::initializer_list<std::string_view> layerNames) const {
    std::uint32_t m = 0;
    for (auto n : layerNames)
        if (auto i = index(n)) m |= 1u << *i;
    return m;
}

}  // namespace engine
