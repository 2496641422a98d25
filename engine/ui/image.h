// A picture: a sprite tinted by a colour, optionally drawn only in part (a progress
// bar's fill, a radial cooldown) by its fill amount.
#pragma once

#include <memory>

#include "engine/assets/texture.h"
#include "engine/ui/widget.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Widget {
public:
    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of `color`
    Color color = Color::white();
    FillMethod fill = FillMethod::None;
    bool raycastTarget = true;  // panels stop touches from reaching what lies behind

    [[nodiscard]] bool isRaycastTarget() const override { return raycastTarget; }

    // Held within 0..1.
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }

    // The part of `rect` a horizontal or vertical fill shows (from the left or the
    // bottom); the whole rectangle for none and radial (the renderer cuts the sector).
    [[nodiscard]] Rect filledRect(const Rect& rect) const;
    // Sizes the widget's rectangle to the sprite's native size.
    void setNativeSize();

    void onCreate() override { fillAmount_ = clamp01(fillAmount_); }

private:
    friend void registerUiTypes();
    float fillAmount_ = 1;
};

}  // namespace engine
