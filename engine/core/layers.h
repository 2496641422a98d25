// The 32 named layers of scene objects. The first few are the engine's; the game names
// the rest at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0, kTransparentFX = 1, kIgnoreRaycast = 2, kWater = 4, kUI = 5;

    Layers();
    void name(int index, std::string name) { names_.at(static_cast<std::size_t>(index)) = std::move(name); }
    [[nodiscard]] std::optional<int> index(std::string_view name) const;
    [[nodiscard]] const std::string& name(int index) const { return names_.at(static_cast<std::size_t>(index)); }
    // The bit mask of the named layers; unknown names add nothing.
    [[nodiscard]] std::uint32_t mask(std::initializer_list<std::string_view> layerNames) const;
    // Every layer but "Ignore Raycast": what a ray cast hits unless told otherwise.
    static constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

    // The game's layer names, shared by every engine of the process.
    static void defineGameLayer(int index, std::string name);

private:
    std::array<std::string, kCount> names_;
};

// A set of layers for a query (a ray cast, an overlap box): bit i is layer i. Scenes
// write one as a list of layer names or as the bit mask itself.
struct LayerMask {
    std::uint32_t value = 0;
    [[nodiscard]] constexpr bool contains(int layer) const {
        return layer >= 0 && layer < Layers::kCount && ((value >> layer) & 1u) != 0;
    }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace engine
