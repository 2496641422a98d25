// What lies above a UI object, remembered while the tree keeps its shape.
#include "engine/ui/ui_chain.h"

#include <array>

#include "engine/core/component_cast.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_walk.h"

namespace engine {

void UiChain::learn(const GameObject& object) {
    object_ = &object;
    shape_ = GameObject::shapeVersion();
    levels_.clear();
    canvases_.clear();
    groups_.clear();
    for (const GameObject* o = &object; o; o = o->parent()) {
        const std::size_t level = levels_.size();
        levels_.push_back({o, o->getComponent<RectTransform>()});
        // Canvases count while being destroyed too, as the walk up always had them.
        for (const auto& c : o->components())
            if (auto* canvas = componentAs<Canvas>(c.get())) canvases_.emplace_back(level, canvas);
        o->forEachComponent<CanvasGroup>([&](const CanvasGroup* g) { groups_.push_back(g); });
    }
}

Canvas* UiChain::rootCanvas() const {
    // The first enabled canvas of each object, the highest object's winning.
    Canvas* found = nullptr;
    std::size_t foundLevel = levels_.size();
    for (const auto& [level, canvas] : canvases_)
        if (level != foundLevel && canvas->enabled()) {
            found = canvas;
            foundLevel = level;
        }
    return found;
}

GroupState UiChain::groups() const {
    GroupState s;
    for (const CanvasGroup* g : groups_) s = combine(s, g);
    return s;
}

Rect UiChain::layoutUnder(const Canvas& canvas, Vec2 screen) const {
    std::size_t top = 0;
    while (top < levels_.size() && levels_[top].object != &canvas.gameObject()) ++top;
    Rect r = canvasArea(canvas, screen);
    for (std::size_t i = std::min(top, levels_.size()); i-- > 0;)
        if (const RectTransform* rt = levels_[i].rect) r = rt->layout(r);
    return r;
}

const UiChain& uiChainOf(const GameObject& object) {
    // A handful: a frame asks about the same few widgets (a marker, a crosshair, the
    // vehicle's controls) again and again. Per thread, as scenes may be built on a worker.
    constexpr std::size_t kKept = 8;
    thread_local std::array<UiChain, kKept> kept;
    thread_local std::size_t next = 0;
    const std::uint64_t shape = GameObject::shapeVersion();
    for (UiChain& c : kept)
        if (c.object_ == &object && c.shape_ == shape) return c;
    UiChain& c = kept[next];
    next = (next + 1) % kKept;
    c.learn(object);
    return c;
}

}  // namespace engine
