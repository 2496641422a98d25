// Images the renderer, the UI and the game share: a texture is CPU-side RGBA pixels with
// a version that bumps whenever code changes them, so the renderer knows to upload again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Texture {
    std::string name;  // the asset name, or "" for an inline texture
    int width = 4, height = 4;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the bottom up
    std::uint64_t version = 1;
    // Smaller copies for far-off surfaces (a model's atlas seen across the bay), so its
    // detail does not shimmer; flat UI images and skins go without.
    bool mipmaps = false;

    [[nodiscard]] static std::shared_ptr<Texture> solid(Color color, int width = 4, int height = 4);
    [[nodiscard]] Color pixel(int x, int y) const;
    // The mean colour: what a flat-shaded drawing of the texture shows.
    [[nodiscard]] Color average() const;
};

// A texture with the size at which the UI draws it natively.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Vec2 size{4, 4};  // native size in canvas units
};

// A surface: a colour tinting an optional main texture. Renderers share a material by
// name, so swapping its texture changes every object that uses it (vehicle skins).
struct Material {
    std::string name;
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    std::uint64_t version = 1;

    void setMainTexture(std::shared_ptr<Texture> t) {
        mainTexture = std::move(t);
        ++version;
    }
    void setColor(Color c) {
        color = c;
        ++version;
    }
};

}  // namespace engine
