// Layout queries, touch routing, replay events and the draw list.
#include "engine/ui/ui_system.h"

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_chain.h"
#include "engine/ui/ui_walk.h"

namespace engine {

namespace {

// Routes input to widgets and answers where objects lie on the screen. handle() sends replay
// clicks and slider values to an object by path, and taps and touches through pointerDown,
// pointerMove and pointerUp. A press hit-tests the screen and keeps the handler in captures_ under
// its pointer number; later moves and the release go to that widget, wherever the finger is by
// then. Once a frame the focus keys run and captures that may no longer be held are let go. Layout
// is worked out in canvas units, and the root canvas's scale turns it into pixels.
constexpr int kTapPointer = 1000;  // replay taps and clicks, apart from real fingers

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    // The handler keeps a bare `this`, so Input must not call it after this system is gone.
    Input::of(engine).pointerHandler = [this](const InputEvent& e) { handle(e); };
}

UiSystem& UiSystem::of(Engine& engine) { return engine.systemOrAdd<UiSystem>(engine); }

// ---- layout -------------------------------------------------------------------------

Rect UiSystem::layoutUnder(const Canvas& canvas, const GameObject& object) const {
    return uiChainOf(object).layoutUnder(canvas, screen_);
}

std::optional<Rect> UiSystem::canvasRect(const GameObject& object) const {
    Canvas* canvas = rootCanvas(object);
    if (!canvas) return std::nullopt;
    return layoutUnder(*canvas, object);
}

std::optional<Rect> UiSystem::screenRect(const GameObject& object) const {
    Canvas* canvas = rootCanvas(object);
    if (!canvas) return std::nullopt;
    return layoutUnder(*canvas, object).scaled(canvas->scaleFor(screen_));
}

float UiSystem::scaleOf(const GameObject& object) const {
    Canvas* c = rootCanvas(object);
    return c ? c->scaleFor(screen_) : 1.0f;
}

std::optional<Vec2> UiSystem::posForScreenPoint(const GameObject& widget, Vec2 pixel) const {
    auto* rt = widget.getComponent<RectTransform>();
    GameObject* parent = widget.parent();
    if (!rt || !parent) return std::nullopt;
    // The parent's canvas is the widget's too: a canvas on the widget itself would sit
    // inside it, and the outermost one lays out and scales.
    const UiChain& chain = uiChainOf(*parent);
    Canvas* canvas = chain.rootCanvas();
    if (!canvas) return std::nullopt;
    // The parent's rectangle is in canvas units, so the pixel is divided by the scale first: at
    // scale 2, pixel (300, 100) becomes (150, 50).
    return rt->posForPoint(chain.layoutUnder(*canvas, screen_), pixel * (1.0f / canvas->scaleFor(screen_)));
}

bool UiSystem::interactable(const Widget& w) {
    return w.interactableSelf() && groupState(w.gameObject()).interactable;
}

// ---- touches ------------------------------------------------------------------------

UiSystem::Hit UiSystem::hitTest(Vec2 pixel) const {
    Hit hit;
    Scene* scene = engine_.scene();
    if (!scene) return hit;
    // The walk runs back to front and each match overwrites the last, so the target left at the
    // end is the topmost one.
    walkUi(*scene, screen_, [&](const UiNode& n) {
        // Returning skips this object only; its children are still visited with their own state.
        // Alpha is not looked at, so a fully transparent object can still stop a touch.
        if (!n.group.blocksRaycasts || !n.rect.contains(pixel * (1.0f / n.scale))) return;
        for (Widget* w : n.object->getComponents<Widget>())
            if (w->isActiveAndEnabled() && w->isRaycastTarget()) hit.target = w;
    });
    // Climbs from the target to the nearest enabled widget that takes touches, so a press on a
    // button's label reaches the button. With none found, the target stays set without a handler,
    // and the touch goes to nothing underneath.
    for (GameObject* o = hit.target ? &hit.target->gameObject() : nullptr; o && !hit.handler; o = o->parent()) {
        for (Widget* w : o->getComponents<Widget>())
            if (w->isActiveAndEnabled() && w->handlesPointer()) {
                hit.handler = w;
                break;
            }
        // Tested after the object's own widgets, so a handler on the canvas object itself still
        // counts. A nested canvas ends the climb too.
        if (o->getComponent<Canvas>()) break;
    }
    return hit;
}

PointerEvent UiSystem::eventFor(const Widget& w, int pointer, Vec2 pixel) const {
    PointerEvent e;
    e.pointer = pointer;
    e.screen = pixel;
    e.canvas = pixel * (1.0f / scaleOf(w.gameObject()));
    e.rect = canvasRect(w.gameObject()).value_or(Rect{});
    return e;
}

void UiSystem::pointerDown(int pointer, Vec2 pixel) {
    // The old widget gets its release at the new position before the pointer number is used again.
    if (captures_.count(pointer)) pointerUp(pointer, pixel);  // a lost release
    if (pointer != kTapPointer) focusShown_ = false;  // a finger or the mouse: no frame
    if (blocked_) return;
    Hit hit = hitTest(pixel);
    // A handler that is switched off swallows the touch; it is not offered to a parent or to a
    // widget behind.
    if (!hit.handler || !interactable(*hit.handler)) return;
    // Stored before the widget is told, so if its code unloads the scene, the cleared capture
    // stays cleared.
    captures_[pointer] = hit.handler;
    hit.handler->pointerDown(eventFor(*hit.handler, pointer, pixel));
}

void UiSystem::pointerMove(int pointer, Vec2 pixel) {
    auto it = captures_.find(pointer);
    if (it == captures_.end()) return;
    Widget* w = it->second.get();
    if (!w || !w->isActiveAndEnabled()) {
        captures_.erase(it);
        return;
    }
    w->pointerDrag(eventFor(*w, pointer, pixel));
}

void UiSystem::pointerUp(int pointer, Vec2 pixel) {
    auto it = captures_.find(pointer);
    if (it == captures_.end()) return;
    // The reference is copied and the entry erased before the widget is called, because its code
    // may change captures_ and leave the iterator invalid.
    Ref<Widget> held = it->second;
    captures_.erase(it);
    Widget* w = held.get();
    if (!w || !w->isActiveAndEnabled()) return;
    // Compares handlers, not targets, so a release over a child that takes no touches still counts
    // as over this widget.
    bool over = !blocked_ && hitTest(pixel).handler == w;
    w->pointerUp(eventFor(*w, pointer, pixel), over);
}

// The keys come first because the focus step below reads the keysActive_ they set. sceneLoaded
// sets settle_ to 1, so the first frame only counts it down to 0 and the second may pick a focus.
void UiSystem::frameBegin() {
    handleFocusKeys();
    // A shown focus follows the player into the next panel or screen.
    if (settle_ > 0) --settle_;
    else if (focusShown_ && keysActive_ && (!focus_ || !unreachable(*focus_).empty())) setFocus(firstFocus());
    for (auto it = captures_.begin(); it != captures_.end();) {
        Widget* w = it->second.get();
        bool live = w && w->isActiveAndEnabled();
        // blocked_ is not tested here: a widget held when blocking starts keeps its capture, and
        // its release then reports `over` as false.
        if (live && interactable(*w) && groupState(w->gameObject()).blocksRaycasts) {
            ++it;
            continue;
        }
        it = captures_.erase(it);
        // No real pointer position exists here, hence pointer -1 and a zero point. A widget that
        // is gone or disabled is dropped without a call.
        if (live) w->pointerUp(eventFor(*w, -1, {}), false);
    }
}

// Press and release happen within one call. The separate pointer number leaves a held finger's
// capture and the focus frame alone.
void UiSystem::tap(Vec2 pixel) {
    pointerDown(kTapPointer, pixel);
    pointerUp(kTapPointer, pixel);
}

// The first failing check gives the reason, so the order matters: the canvas check must come
// before screenRect is dereferenced. The focus code also calls this and only asks whether the
// result is empty.
std::string UiSystem::unreachable(const Widget& w) const {
    const GameObject& g = w.gameObject();
    if (!g.activeInHierarchy() || !w.enabled()) return "hidden";
    if (blocked_) return "blocked: a full-screen ad is showing";
    if (!rootCanvas(g)) return "not on a canvas";
    if (!groupState(g).blocksRaycasts) return "blocked: a canvas group above it lets touches through";
    if (!interactable(w)) return "not interactable";
    Rect r = *screenRect(g);
    Vec2 c = r.center();
    // Only the centre counts: on a 1280 x 720 screen a widget centred at x = 1300 is off the
    // screen even if its left part shows.
    if (c.x < 0 || c.y < 0 || c.x > screen_.x || c.y > screen_.y) return "off the screen";
    Hit hit = hitTest(c);
    if (hit.handler != &w) {
        // Names the handler that would get the touch, or else the plain raycast target covering
        // the spot.
        Widget* top = hit.handler ? hit.handler : hit.target;
        return top ? "blocked by " + top->gameObject().path() : "not hit at its centre";
    }
    return {};
}

bool UiSystem::click(std::string_view path) {
    Scene* scene = engine_.scene();
    GameObject* g = scene ? scene->find(path) : nullptr;
    Button* b = g ? g->getComponent<Button>() : nullptr;
    // unreachable is called only once the button is known to exist.
    std::string why = !g ? "no object there" : !b ? "no button on it" : unreachable(*b);
    if (!why.empty()) {
        engine_.log().print("ui: click {} ignored: {}", path, why);
        return false;
    }
    PointerEvent e = eventFor(*b, kTapPointer, screenRect(*g)->center());
    // Goes straight to the button without a capture. unreachable has already shown that a touch at
    // its centre would arrive there.
    b->pointerDown(e);
    b->pointerUp(e, true);
    return true;
}

bool UiSystem::setSlider(std::string_view path, float value) {
    Scene* scene = engine_.scene();
    GameObject* g = scene ? scene->find(path) : nullptr;
    Slider* s = g ? g->getComponent<Slider>() : nullptr;
    std::string why = !g ? "no object there" : !s ? "no slider on it" : unreachable(*s);
    if (!why.empty()) {
        engine_.log().print("ui: slider {} ignored: {}", path, why);
        return false;
    }
    s->setValueAndNotify(value);
    return true;
}

void UiSystem::handle(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Click: click(e.name); break;
        case InputEvent::Kind::Slider: setSlider(e.name, e.value); break;
        case InputEvent::Kind::Tap: tap(e.pixel); break;
        case InputEvent::Kind::Touch:
            if (e.phase == InputEvent::Phase::Down) pointerDown(e.pointer, e.pixel);
            else if (e.phase == InputEvent::Phase::Move) pointerMove(e.pointer, e.pixel);
            else pointerUp(e.pointer, e.pixel);
            break;
        default: break;
    }
}

// ---- drawing ------------------------------------------------------------------------

void UiSystem::visitDrawList(const std::function<void(const UiDrawItem&)>& visit) const {
    Scene* scene = engine_.scene();
    if (!scene) return;
    walkUi(*scene, screen_, [&](const UiNode& n) {
        // Skips this object only; the walk still goes on to its children with their own alpha.
        if (n.group.alpha <= 0) return;
        Button* button = n.object->getComponent<Button>();
        for (Widget* w : n.object->getComponents<Widget>()) {
            if (!w->isActiveAndEnabled()) continue;
            UiDrawItem item;
            item.object = n.object;
            item.widget = w;
            item.image = dynamic_cast<const Image*>(w);
            item.text = dynamic_cast<const Text*>(w);
            item.rect = n.rect.scaled(n.scale);
            item.alpha = n.group.alpha;
            item.scale = n.scale;
            // The tint reaches images on the button's own object, not those on its children.
            if (item.image && button && button->isActiveAndEnabled()) item.tint = button->tint();
            visit(item);
        }
    });
    // Visited after the whole walk, so the ring is drawn above every widget.
    if (Widget* f = focus_.get(); f && focusShown() && f->isActiveAndEnabled()) {
        if (auto r = screenRect(f->gameObject())) {
            UiDrawItem ring;
            ring.object = &f->gameObject();
            ring.widget = f;
            ring.rect = *r;
            ring.scale = scaleOf(f->gameObject());
            ring.focusRing = true;
            visit(ring);
        }
    }
}

}  // namespace engine
