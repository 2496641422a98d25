// The engine's one seeded random source: the same seed gives the same game.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // An integer in [lo, hi); lo when the range is empty.
    [[nodiscard]] int range(int lo, int hi);
    // A float in [lo, hi], both ends included.
    [[nodiscard]] float range(float lo, float hi);
    [[nodiscard]] float value() { return range(0.0f, 1.0f); }
    // A point inside the unit disc, uniformly spread.
    [[nodiscard]] Vec2 insideUnitCircle();
    [[nodiscard]] std::uint64_t next();

private:
    std::uint64_t s_[4]{};
};

}  // namespace engine
