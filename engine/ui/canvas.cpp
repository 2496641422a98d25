// Canvas scaling to the screen.
#include "engine/ui/canvas.h"

#include <cmath>

namespace engine {

float Canvas::scaleFor(Vec2 screen) const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = clamp01(match);
    float lw = std::log2(screen.x / referenceSize.x), lh = std::log2(screen.y / referenceSize.y);
    return std::exp2(lerpf(lw, lh, m));
}

}  // namespace engine
