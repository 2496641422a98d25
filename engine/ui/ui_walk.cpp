// The UI walk in drawing order.
#include "engine/ui/ui_walk.h"

#include <algorithm>
#include <vector>

#include "engine/core/component_cast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_chain.h"

namespace engine {

namespace {

// Flattens a scene's canvases into one back-to-front run of nodes. walkUi gathers the outermost
// enabled canvases, sorts them and goes down each one depth first. Every node hands its rectangle,
// scale and group state to its children, so a parent must be worked out before them.
Canvas* enabledCanvas(const GameObject& g) {
    for (const auto& component : g.components())
        if (auto* c = componentAs<Canvas>(component.get()); c && c->enabled()) return c;
    return nullptr;
}

// Stops at the first enabled canvas on a branch, so the sorting order of a canvas nested inside it
// has no effect. A disabled canvas is passed through and its children are searched.
void collectCanvases(GameObject& g, std::vector<std::pair<Canvas*, GameObject*>>& out) {
    if (!g.activeInHierarchy()) return;
    if (Canvas* c = enabledCanvas(g)) {
        out.emplace_back(c, &g);
        return;
    }
    for (auto& ch : g.children()) collectCanvases(*ch, out);
}

GroupState groupsOn(const GameObject& g, GroupState s) {
    for (CanvasGroup* cg : g.getComponents<CanvasGroup>()) s = combine(s, cg);
    return s;
}

void visitBranch(GameObject& g, const UiNode& parent, const std::function<void(const UiNode&)>& visit) {
    if (!g.activeInHierarchy()) return;
    // Starts as a copy of the parent, so an object without a RectTransform keeps the parent's
    // rectangle.
    UiNode node = parent;
    node.object = &g;
    if (auto* r = g.getComponent<RectTransform>()) node.rect = r->layout(parent.rect);
    node.group = groupsOn(g, parent.group);
    visit(node);
    for (auto& ch : g.children()) visitBranch(*ch, node, visit);
}

}  // namespace

Rect canvasArea(const Canvas& canvas, Vec2 screen) {
    float s = canvas.scaleFor(screen);
    // At scale 2 a 1280 x 720 screen gives an area of 640 x 360 units.
    return {0, 0, screen.x / s, screen.y / s};
}

Canvas* rootCanvas(const GameObject& object) { return uiChainOf(object).rootCanvas(); }

void walkUi(const Scene& scene, Vec2 screen, const std::function<void(const UiNode&)>& visit) {
    std::vector<std::pair<Canvas*, GameObject*>> canvases;
    for (auto& r : scene.roots()) collectCanvases(*r, canvases);
    // The sort is stable, so canvases of equal order stay in scene order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
    for (auto& [canvas, object] : canvases) {
        UiNode root;
        root.object = object;
        root.rect = canvasArea(*canvas, screen);
        root.scale = canvas->scaleFor(screen);
        root.group = groupsOn(*object, GroupState{});
        visit(root);
        for (auto& ch : object->children()) visitBranch(*ch, root, visit);
    }
}

}  // namespace engine
