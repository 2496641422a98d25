// Tweens of world positions and rect positions.
#include "engine/services/tweener.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Moves objects and widgets by interpolating between two points held in one list of tweens. The
// move calls take the current position as the starting point and pass a record to start();
// update() then advances the list, writes the positions and drops tweens that are finished or have
// lost their object. A widget's 2D position travels as a Vec3 with z 0, so both kinds share the
// same arithmetic. Reading it needs a RectTransform, which moveWidget() checks for first.
Vec3 widgetPos(const GameObject& g) {
    Vec2 p = g.getComponent<RectTransform>()->pos;
    return {p.x, p.y, 0};
}

}  // namespace

// At t = 0.25 the curves give 0.25, 0.0625, 0.4375 and 0.125 in enum order. Both halves of
// InOutQuad meet at 0.5, so there is no jump in the middle.
float applyEase(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

Tweener& Tweener::of(Engine& engine) { return engine.systemOrAdd<Tweener>(engine); }

void Tweener::start(Tween t) {
    cancel(*t.object);
    t.startFrame = engine_.time().frame;
    if (t.duration <= 0) {
        // With both at zero, update() finds the tween done and never divides by the duration.
        t.elapsed = t.duration = 0;  // lands at once, on the next step
    }
    tweens_.push_back(std::move(t));
}

void Tweener::move(GameObject& object, Vec3 target, double seconds, TweenOptions options) {
    start({&object, false, object.transform.position(), target, 0, seconds, options, 0});
}

bool Tweener::moveWidget(GameObject& widget, Vec2 pos, double seconds, TweenOptions options) {
    if (!widget.getComponent<RectTransform>()) {
        engine_.log().print("tween: {} has no rect to move", widget.path());
        return false;
    }
    start({&widget, true, widgetPos(widget), {pos.x, pos.y, 0}, 0, seconds, options, 0});
    return true;
}

// The pixel is converted once, at the request; the tween then heads for that fixed rect position.
bool Tweener::moveWidgetToScreenPoint(GameObject& widget, Vec2 pixel, double seconds, TweenOptions options) {
    auto pos = UiSystem::of(engine_).posForScreenPoint(widget, pixel);
    if (!pos) {
        engine_.log().print("tween: {} is not a widget on a canvas", widget.path());
        return false;
    }
    return moveWidget(widget, *pos, seconds, options);
}

bool Tweener::isTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.object.get() == &object; });
}

void Tweener::cancel(const GameObject& object) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.object.get() == &object; });
}

void Tweener::update() {
    const Time& time = engine_.time();
    std::erase_if(tweens_, [](const Tween& t) { return !t.object; });
    for (Tween& t : tweens_) {
        if (t.startFrame == time.frame && t.duration > 0) continue;
        t.elapsed += t.options.unscaled ? time.unscaledDelta : time.frameDelta;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1 in
        // doubles, which would cost an extra frame.
        bool done = t.elapsed >= t.duration - 1e-9;
        Vec3 p = done ? t.to : lerp(t.from, t.to, applyEase(t.options.ease, static_cast<float>(t.elapsed / t.duration)));
        if (t.widget) {
            if (auto* r = t.object->getComponent<RectTransform>()) r->pos = {p.x, p.y};
        } else {
            t.object->transform.setPosition(p);
        }
        // Clearing the reference instead of erasing keeps the vector unchanged while the loop
        // walks it.
        if (done) t.object = nullptr;  // finished: dropped below
    }
    std::erase_if(tweens_, [](const Tween& t) { return !t.object; });
}

}  // namespace engine
