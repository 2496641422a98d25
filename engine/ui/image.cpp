// Image fill and native size.
#include "engine/ui/image.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

Rect Image::filledRect(const Rect& r) const {
    switch (fill) {
        case FillMethod::Horizontal: return {r.x, r.y, r.w * fillAmount_, r.h};
        case FillMethod::Vertical: return {r.x, r.y, r.w, r.h * fillAmount_};
        case FillMethod::None:
        case FillMethod::Radial: break;
    }
    return r;
}

void Image::setNativeSize() {
    if (!sprite) return;
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) rt = &gameObject().addComponent<RectTransform>();
    // This alone is the native size when the anchors coincide on both axes.
    rt->size = sprite->size;
    if (rt->anchorMin == rt->anchorMax) return;
    // With stretching anchors `size` is added to the anchored span, so take the span off.
    GameObject* parent = gameObject().parent();
    auto outer = parent ? UiSystem::of(engine()).canvasRect(*parent) : std::nullopt;
    // Without a parent rectangle the span cannot be measured, so the anchors collapse onto
    // anchorMin and `size` alone decides.
    if (!outer) {
        rt->anchorMax = rt->anchorMin;
        return;
    }
    // A 100 wide sprite anchored 0 to 1 in a 400 wide parent gets 100 - 400 = -300, which layout
    // turns back into 100. An axis whose anchors coincide loses nothing.
    rt->size = sprite->size - Vec2{(rt->anchorMax.x - rt->anchorMin.x) * outer->w,
                                   (rt->anchorMax.y - rt->anchorMin.y) * outer->h};
}

}  // namespace engine
