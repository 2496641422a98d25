// The remembered chains of canvases, rectangles and groups above a widget: whatever
// changes between two queries (a field, the screen, a parent, a component, a switch),
// the answers are those of a fresh walk up the tree.
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_walk.h"
#include "ui_fixture.h"

namespace {

using engine::Canvas;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

// The answers worked out the long way, from the tree as it is now.
Canvas* walkedRootCanvas(const GameObject& object) {
    // Each enabled canvas met on the way up overwrites the last, so the outermost one wins. Null
    // is returned when no enabled canvas is at or above the object.
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled()) {
                found = canvas;
                // This leaves only the component loop. The climb goes on, because a canvas further
                // up would replace this one.
                break;
            }
    return found;
}

Rect walkedLayout(const GameObject& object, const Canvas& canvas, Vec2 screen) {
    // The recursion ends at the canvas's own object, whose area comes from the canvas and not from
    // any RectTransform on it. The canvas must therefore be the object itself or one of its
    // ancestors; otherwise the climb would dereference a null parent at the root.
    if (&object == &canvas.gameObject()) return engine::canvasArea(canvas, screen);
    Rect r = walkedLayout(*object.parent(), canvas, screen);
    // An object without a RectTransform hands its parent's rectangle on unchanged, as Label does
    // with Panel's.
    if (auto* rt = object.getComponent<RectTransform>()) r = rt->layout(r);
    return r;
}

engine::GroupState walkedGroups(const GameObject& object) {
    engine::GroupState s;
    // Groups are combined from the object outwards to the root of the tree. The walk does not stop
    // at a canvas, so groups above one count too.
    for (const GameObject* o = &object; o; o = o->parent())
        for (CanvasGroup* g : o->getComponents<CanvasGroup>()) s = engine::combine(s, g);
    return s;
}

std::optional<Rect> walkedScreenRect(const GameObject& object, Vec2 screen) {
    Canvas* canvas = walkedRootCanvas(object);
    // With no enabled canvas there is no rectangle at all, and screenRect is expected to answer
    // the same way, which is what the case that switches the canvas off relies on.
    if (!canvas) return std::nullopt;
    // The layout is worked out in canvas units and turned into screen pixels once, at the end, by
    // the root canvas's scale.
    return walkedLayout(object, *canvas, screen).scaled(canvas->scaleFor(screen));
}

void expectSameBits(const std::optional<Rect>& got, const std::optional<Rect>& want, const char* what) {
    // A failed ASSERT returns from this helper only, so the caller carries on with its other
    // checks. It also keeps the dereferences below from touching an empty optional.
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (got) {
        // No tolerance is allowed: a remembered chain has to arrive at the same numbers as the
        // walk, not merely close ones.
        EXPECT_EQ(*got, *want) << what;
    }
}

// Label has no rectangle until one case adds it, and Side stands outside Panel, so it has neither
// Panel's rectangle nor its group above it.
const char* kScreen = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -40] },
      "components": [ { "type": "CanvasGroup", "alpha": 0.5 } ], "children": [
      { "name": "Fire", "rect": { "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [100, 50] },
        "components": [ { "type": "Image" } ], "children": [
        { "name": "Icon", "rect": { "size": [20, 20] } }
      ] },
      { "name": "Label" }
    ] },
    { "name": "Side", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [30, -30], "size": [200, 100] } }
  ] }
])";

TEST(UiChains, EveryChangeBetweenTwoQueriesIsSeen) {
    struct Case {
        const char* what;
        std::function<void(uitest::Rig&)> change;
    };
    // Each change runs on its own freshly loaded rig between two rounds of the same checks. A new
    // kind of change needs just one more row here.
    const Case cases[] = {
        {"a size along the chain", [](uitest::Rig& r) { r.get<RectTransform>("/Canvas/Panel").size = {-100, -10}; }},
        {"an anchor and a pivot",
         [](uitest::Rig& r) {
             // These are plain members written directly, with no setter call that could announce
             // the change, so the next query has to notice it by itself.
             auto& fire = r.get<RectTransform>("/Canvas/Panel/Fire");
             fire.anchorMin = fire.anchorMax = {0.25f, 0.75f};
             fire.pivot = {0.5f, 0.5f};
         }},
        {"a position", [](uitest::Rig& r) { r.get<RectTransform>("/Canvas/Panel/Fire").pos = {-17, 33}; }},
        {"the canvas's reference size", [](uitest::Rig& r) { r.get<Canvas>("/Canvas").referenceSize = {640, 480}; }},
        {"the canvas's match", [](uitest::Rig& r) { r.get<Canvas>("/Canvas").match = 1; }},
        {"the screen", [](uitest::Rig& r) { r.ui->setScreenSize({1920, 1200}); }},
        {"a new parent", [](uitest::Rig& r) { r.at("/Canvas/Panel/Fire").setParent(&r.at("/Canvas/Side"), false); }},
        {"a parent switched off", [](uitest::Rig& r) { r.at("/Canvas/Panel").setActive(false); }},
        {"a rectangle added", [](uitest::Rig& r) { r.at("/Canvas/Panel/Label").addComponent<RectTransform>().size = {7, 9}; }},
        {"a rectangle destroyed",
         [](uitest::Rig& r) {
             // A frame runs between the destroy and the second round, so the answers are compared
             // after the engine has had a frame to deal with the removal.
             r.engine.destroy(r.get<RectTransform>("/Canvas/Panel"));
             r.engine.frame(1.0 / 60);
         }},
        {"the canvas switched off", [](uitest::Rig& r) { r.get<Canvas>("/Canvas").setEnabled(false); }},
        {"a canvas put above",
         [](uitest::Rig& r) {
             GameObject& outer = r.engine.createObject("Outer");
             outer.addComponent<Canvas>().referenceSize = {800, 600};
             r.at("/Canvas").setParent(&outer, false);
         }},
        {"a canvas added on the way", [](uitest::Rig& r) { r.at("/Canvas/Panel").addComponent<Canvas>().referenceSize = {100, 100}; }},
        {"a group's alpha and switches",
         [](uitest::Rig& r) {
             auto& g = r.get<CanvasGroup>("/Canvas/Panel");
             g.alpha = 0.25f;
             g.interactable = false;
         }},
        {"a group switched off", [](uitest::Rig& r) { r.get<CanvasGroup>("/Canvas/Panel").setEnabled(false); }},
        {"a group added", [](uitest::Rig& r) { r.at("/Canvas/Panel/Fire").addComponent<CanvasGroup>().blocksRaycasts = false; }},
        {"a group destroyed",
         [](uitest::Rig& r) {
             r.engine.destroy(r.get<CanvasGroup>("/Canvas/Panel"));
             r.engine.frame(1.0 / 60);
         }},
        {"an object above destroyed and another in its place",
         [](uitest::Rig& r) {
             GameObject& icon = r.at("/Canvas/Panel/Fire/Icon");
             icon.setParent(&r.at("/Canvas"), false);
             r.engine.destroy(r.at("/Canvas/Panel"));
             r.engine.frame(1.0 / 60);
             GameObject& panel = r.engine.createObject("Panel", &r.at("/Canvas"));
             panel.addComponent<RectTransform>().size = {300, 200};
             icon.setParent(&panel, false);
         }},
    };
    const char* watched[] = {"/Canvas/Panel/Fire/Icon", "/Canvas/Panel/Fire", "/Canvas/Panel/Label", "/Canvas/Side"};
    for (const Case& c : cases) {
        // A new rig for every case keeps one change from leaking into the next and makes the first
        // round start with nothing remembered from an earlier case.
        uitest::Rig rig(kScreen);
        auto check = [&](const char* when) {
            for (const char* path : watched) {
                GameObject* g = rig.engine.scene()->find(path);
                if (!g) g = rig.engine.scene()->find("/Canvas/Icon");  // moved by the last case
                if (!g) continue;
                // The trace lasts until the end of this loop pass, so any failure below names the
                // case, the round and the path.
                SCOPED_TRACE(std::string(c.what) + ", " + when + ": " + path);
                const Vec2 screen = rig.ui->screenSize();
                // The pointers are compared, so an equal-looking but different canvas would fail.
                EXPECT_EQ(engine::rootCanvas(*g), walkedRootCanvas(*g));
                expectSameBits(rig.ui->screenRect(*g), walkedScreenRect(*g, screen), "screen rect");
                const engine::GroupState s = engine::groupState(*g), w = walkedGroups(*g);
                EXPECT_EQ(s.alpha, w.alpha);
                EXPECT_EQ(s.blocksRaycasts, w.blocksRaycasts);
                EXPECT_EQ(s.interactable, w.interactable);
                // The pos that puts the pivot on a pixel, and the pixel it puts it on.
                auto* rt = g->getComponent<RectTransform>();
                std::optional<Vec2> pos = rig.ui->posForScreenPoint(*g, {400, 300});
                // The search starts at the parent because a pos is measured within the parent's
                // rectangle. The canvas's own object, with nothing above it, therefore has no
                // canvas here.
                Canvas* canvas = g->parent() ? walkedRootCanvas(*g->parent()) : nullptr;
                // A pos exists only if the object has a RectTransform and an enabled canvas lies
                // above it. The lambda returns void, so a failure here ends the whole round, not
                // just this path.
                ASSERT_EQ(pos.has_value(), rt && canvas);
                if (!pos) continue;
                Rect parentRect = walkedLayout(*g->parent(), *canvas, screen);
                // The pixel is brought into canvas units before the rectangle sees it: at a scale
                // of 2, (400, 300) would become (200, 150).
                Vec2 want = rt->posForPoint(parentRect, Vec2{400, 300} * (1.0f / canvas->scaleFor(screen)));
                EXPECT_EQ(pos->x, want.x);
                EXPECT_EQ(pos->y, want.y);
            }
        };
        check("before");  // the chains are learnt here
        c.change(rig);
        check("after");
    }
}

}  // namespace
