// Canvas scaling to the screen.
#include "engine/ui/canvas.h"

#include <cmath>

namespace engine {

float Canvas::scaleFor(Vec2 screen) const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Inputs here are positive sizes and a match (never -0 against +0), so equal values
    // give the same answer; a NaN match never compares equal and is worked out anew.
    if (screen.x == memo_.screen.x && screen.y == memo_.screen.y && referenceSize.x == memo_.reference.x &&
        referenceSize.y == memo_.reference.y && match == memo_.match)
        return memo_.scale;
    float m = clamp01(match);
    float lw = std::log2(screen.x / referenceSize.x), lh = std::log2(screen.y / referenceSize.y);
    memo_ = {screen, referenceSize, match, std::exp2(lerpf(lw, lh, m))};
    return memo_.scale;
}

}  // namespace engine
