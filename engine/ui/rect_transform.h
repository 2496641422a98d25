// Where a widget sits inside its parent's rectangle: anchors and pivot in 0..1 of the
// parent, a position of the pivot from the anchors and a size, in canvas units. Where
// the two anchors of an axis differ the widget stretches with its parent, and `size`
// is then what it adds to the anchored span. A UI object without one fills its parent.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 pos{0, 0};
    Vec2 size{100, 100};

    // This rectangle inside `parent` (both in canvas units).
    [[nodiscard]] Rect layout(const Rect& parent) const;
    // The `pos` that puts the pivot on `point` (canvas units) inside `parent`.
    [[nodiscard]] Vec2 posForPoint(const Rect& parent, Vec2 point) const;
};

// Reads an object's "rect" key into a RectTransform on it (scene-format.md).
void registerRectKey();

}  // namespace engine
