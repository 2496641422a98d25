// Slider values, drags and the fill and handle it moves.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::constrain(float v) const {
    // The limits may be given in reverse, and the clamp needs them sorted.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities, the positive one too, become the lower limit.
    if (!std::isfinite(v)) v = lo;
    v = clampf(v, lo, hi);
    // Rounding can leave the range, so it is clamped again to the whole numbers inside: with a
    // maximum of 2.6, 2.6 rounds to 3 and comes back to 2.
    return wholeNumbers ? clampf(std::round(v), std::ceil(lo), std::floor(hi)) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works for a reversed range as well: from 10 to 0, a value of 2 gives -8 / -10 = 0.8.
    return clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::onCreate() {
    value_ = constrain(value_);
    updateVisuals();
}

void Slider::SetValue(float v) {
    v = constrain(v);
    // Compared after constraining, so a whole-number drag from 2.1 to 2.4 stays at 2 and fires
    // nothing.
    if (v == value_) return;
    value_ = v;
    // Moved before notifying, so listeners find the fill and handle already at the new value.
    updateVisuals();
    notify();
}

void Slider::setValueWithoutNotify(float v) {
    value_ = constrain(v);
    updateVisuals();
}

void Slider::setValueAndNotify(float v) {
    setValueWithoutNotify(v);
    notify();
}

float Slider::valueAt(Vec2 p, const Rect& r) const {
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: t = r.w > 0 ? (p.x - r.x) / r.w : 0; break;
        case SliderDirection::RightToLeft: t = r.w > 0 ? 1 - (p.x - r.x) / r.w : 0; break;
        case SliderDirection::BottomToTop: t = r.h > 0 ? (p.y - r.y) / r.h : 0; break;
        case SliderDirection::TopToBottom: t = r.h > 0 ? 1 - (p.y - r.y) / r.h : 0; break;
    }
    // A drag past either end holds that end's value; a rectangle with no extent along the slider
    // gives minValue.
    return lerpf(minValue, maxValue, clamp01(t));
}

void Slider::notify() { onValueChanged.invoke(engine(), static_cast<double>(value_)); }

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // A part without a rectangle gets one that fills its parent, since only the anchors along the
    // slider are set below.
    auto rectOf = [](GameObject& g) -> RectTransform& {
        if (auto* r = g.getComponent<RectTransform>()) return *r;
        auto& r = g.addComponent<RectTransform>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.size = {0, 0};
        return r;
    };
    auto along = [vertical](Vec2& v) -> float& { return vertical ? v.y : v.x; };
    if (GameObject* f = fillRect.get()) {
        RectTransform& r = rectOf(*f);
        // Reversed at t 0.3, the fill spans 0.7 to 1, growing from the far end.
        along(r.anchorMin) = reversed ? 1 - t : 0;
        along(r.anchorMax) = reversed ? 1 : t;
    }
    if (GameObject* h = handleRect.get()) {
        RectTransform& r = rectOf(*h);
        // Equal anchors keep the handle's own size along the slider.
        along(r.anchorMin) = along(r.anchorMax) = reversed ? 1 - t : t;
    }
}

}  // namespace engine
