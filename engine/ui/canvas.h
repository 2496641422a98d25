// The root of a user interface: its widgets are laid out in canvas units on a surface
// of `referenceSize`, scaled to the screen so the layout keeps its proportions on
// phones of any resolution.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceSize{1280, 720};
    // 0 scales with the screen's width, 1 with its height, between them a blend (in
    // the logarithm, so a screen twice as wide and half as high keeps scale 1).
    float match = 0.5f;
    // Canvases draw and take touches in this order, then in scene order.
    int sortingOrder = 0;

    // Pixels per canvas unit on a screen of `screen` pixels.
    [[nodiscard]] float scaleFor(Vec2 screen) const;

private:
    // The last answer and what it was worked out from: layout asks many times a frame
    // for the same screen, and the logarithms are the dear part.
    struct ScaleMemo {
        Vec2 screen{-1, -1};
        Vec2 reference{-1, -1};
        float match = -1;
        float scale = 1;
    };
    mutable ScaleMemo memo_;
};

}  // namespace engine
