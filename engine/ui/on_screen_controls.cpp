// On-screen controls feeding the input layer.
#include "engine/ui/on_screen_controls.h"

#include "engine/core/engine.h"

namespace engine {

Input* OnScreenControl::input() const { return engine().system<Input>(); }

Input::Source OnScreenControl::source() {
    if (source_ == 0)
        if (Input* in = input()) source_ = in->newSource();
    return source_;
}

void OnScreenControl::onDisable() {
    if (Input* in = input(); in && source_ != 0) in->releaseSource(source_);
    held_ = false;
}

void OnScreenAxis::pointerDown(const PointerEvent&) {
    held_ = true;
    if (Input* in = input()) in->setSourceAxis(source(), axis, value);
}

void OnScreenAxis::pointerUp(const PointerEvent&, bool) {
    held_ = false;
    if (Input* in = input()) in->setSourceAxis(source(), axis, 0);
}

void OnScreenButton::pointerDown(const PointerEvent&) {
    held_ = true;
    if (Input* in = input()) in->setSourceButton(source(), button, true);
}

void OnScreenButton::pointerUp(const PointerEvent&, bool) {
    held_ = false;
    if (Input* in = input()) in->setSourceButton(source(), button, false);
}

void OnScreenStick::move(const PointerEvent& e) {
    held_ = true;
    Vec2 d = e.canvas - e.rect.center();
    float r = radius > 0 ? radius : 1;
    float len = d.length();
    if (len > r) d = d * (r / len);
    knob_ = d;
    if (Input* in = input()) {
        in->setSourceAxis(source(), horizontalAxis, d.x / r);
        in->setSourceAxis(source(), verticalAxis, d.y / r);
    }
}

void OnScreenStick::pointerUp(const PointerEvent&, bool) {
    held_ = false;
    knob_ = {};
    if (Input* in = input()) {
        in->setSourceAxis(source(), horizontalAxis, 0);
        in->setSourceAxis(source(), verticalAxis, 0);
    }
}

}  // namespace engine
