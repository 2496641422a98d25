// An axis-aligned rectangle in canvas units or pixels, origin bottom left.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    [[nodiscard]] constexpr Vec2 min() const { return {x, y}; }
    [[nodiscard]] constexpr Vec2 max() const { return {x + w, y + h}; }
    [[nodiscard]] constexpr Vec2 size() const { return {w, h}; }
    [[nodiscard]] constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // Edges count as inside, so a touch on the border of two widgets goes to the top one.
    [[nodiscard]] constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    [[nodiscard]] constexpr Rect scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
