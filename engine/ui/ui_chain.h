// The UI components on an object and on every object above it, found by one walk up
// the tree and kept while the tree keeps its shape (GameObject::shapeVersion). Layout
// queries that run every frame (a marker put on a screen point, a gate asking whether
// its controls are shown) then skip the walk and the scans of components, and read
// only what can change without a change of shape: the components' fields and switches,
// and the screen.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect.h"

namespace engine {

class GameObject;
class RectTransform;

class UiChain {
public:
    // The outermost enabled canvas at or above the object (a canvas inside another is
    // laid out as part of it), or null.
    [[nodiscard]] Canvas* rootCanvas() const;
    // The canvas groups on the object and above it, combined.
    [[nodiscard]] GroupState groups() const;
    // The object's rectangle in the units of `canvas`, a canvas at or above it, laid
    // out from the canvas down one object at a time.
    [[nodiscard]] Rect layoutUnder(const Canvas& canvas, Vec2 screen) const;

private:
    friend const UiChain& uiChainOf(const GameObject& object);
    void learn(const GameObject& object);

    const GameObject* object_ = nullptr;
    std::uint64_t shape_ = 0;  // the shape version it was learnt at; 0: never
    // From the object up to the root: each object and its rectangle (null: it fills its parent).
    struct Level {
        const GameObject* object;
        const RectTransform* rect;
    };
    std::vector<Level> levels_;
    // Every canvas on the way up with the index of its level, in the order of the walk
    // (upwards, then in component order).
    std::vector<std::pair<std::size_t, Canvas*>> canvases_;
    std::vector<const CanvasGroup*> groups_;  // in the same order
};

// The chain of `object`. The reference holds until the next call (a few chains are
// remembered, the oldest giving way).
[[nodiscard]] const UiChain& uiChainOf(const GameObject& object);

}  // namespace engine
