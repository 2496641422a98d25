// Walking the UI in drawing order: every active object under every enabled canvas,
// with its rectangle and canvas-group state, back to front. Shared by hit tests and
// the draw list so both agree on what is on top.
#pragma once

#include <functional>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect.h"

namespace engine {

struct UiNode {
    GameObject* object = nullptr;
    Rect rect;  // canvas units
    GroupState group;
    float scale = 1;  // pixels per canvas unit
};

void walkUi(const Scene& scene, Vec2 screen, const std::function<void(const UiNode&)>& visit);
// The outermost enabled canvas at or above the object (a canvas inside another is laid
// out as part of it), or null.
[[nodiscard]] Canvas* rootCanvas(const GameObject& object);
// The rectangle of the canvas itself, in canvas units.
[[nodiscard]] Rect canvasArea(const Canvas& canvas, Vec2 screen);

}  // namespace engine
