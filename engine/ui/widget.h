// Base of every UI component the canvas lays out, draws or hands touches to. A widget
// on the rectangle under a touch stops the touch when it is a raycast target; the
// touch then goes to the nearest widget at or above it that handles pointers.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

// A touch as a handling widget sees it.
struct PointerEvent {
    int pointer = 0;
    Vec2 screen;  // pixels, origin bottom left
    Vec2 canvas;  // the same point in canvas units
    Rect rect;    // the handling widget's rectangle, canvas units
};

class Widget : public Component {
public:
    [[nodiscard]] virtual bool isRaycastTarget() const { return true; }
    [[nodiscard]] virtual bool handlesPointer() const { return false; }
    // Its own switch; canvas groups above can still disable it (see UiSystem).
    [[nodiscard]] virtual bool interactableSelf() const { return true; }

    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerDrag(const PointerEvent&) {}
    // `over`: the touch ended on this widget (a tap rather than a slide away).
    virtual void pointerUp(const PointerEvent&, bool /*over*/) {}
};

}  // namespace engine
