// A slider: a value between minValue and maxValue (whole numbers only, when asked),
// set by dragging along it or by code. A changed value fires onValueChanged with the
// new value as its argument, and moves the optional fill and handle rectangles.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/event.h"
#include "engine/ui/widget.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Widget {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Event onValueChanged;
    Ref<GameObject> fillRect;    // stretched from the start to the value
    Ref<GameObject> handleRect;  // placed at the value

    [[nodiscard]] float value() const { return value_; }
    // 0 at minValue, 1 at maxValue.
    [[nodiscard]] float normalizedValue() const;
    // Clamps (and rounds, for whole numbers); fires onValueChanged when the value changed.
    void SetValue(float v);
    void setValueWithoutNotify(float v);
    // As a drag to `v` that the player insists on: fires onValueChanged even when the
    // value stays (a replay's "slider" event).
    void setValueAndNotify(float v);
    // The value the slider would take for a point (canvas units) on its rectangle.
    [[nodiscard]] float valueAt(Vec2 canvasPoint, const Rect& rect) const;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    [[nodiscard]] bool interactableSelf() const override { return interactable; }
    void pointerDown(const PointerEvent& e) override { SetValue(valueAt(e.canvas, e.rect)); }
    void pointerDrag(const PointerEvent& e) override { SetValue(valueAt(e.canvas, e.rect)); }

    void onCreate() override;

private:
    friend void registerUiTypes();
    [[nodiscard]] float constrain(float v) const;
    void notify();
    void updateVisuals();
    float value_ = 0;
};

}  // namespace engine
