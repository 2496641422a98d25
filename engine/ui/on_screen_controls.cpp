// On-screen controls feeding the input layer.
#include "engine/ui/on_screen_controls.h"

#include "engine/core/engine.h"

namespace engine {

Input& OnScreenControl::input() const { return Input::of(engine()); }

Input::Source OnScreenControl::source() {
    // Taken on first use, with 0 meaning none yet; each later press or drag then overwrites this
    // control's own contribution.
    if (source_ == 0) source_ = input().newSource();
    return source_;
}

void OnScreenControl::onDisable() {
    if (source_ != 0) input().releaseSource(source_);
    held_ = false;
}

void OnScreenAxis::pointerDown(const PointerEvent&) {
    held_ = true;
    input().setSourceAxis(source(), axis, value);
}

void OnScreenAxis::pointerUp(const PointerEvent&, bool) {
    held_ = false;
    input().setSourceAxis(source(), axis, 0);
}

void OnScreenButton::pointerDown(const PointerEvent&) {
    held_ = true;
    input().setSourceButton(source(), button, true);
}

void OnScreenButton::pointerUp(const PointerEvent&, bool) {
    held_ = false;
    input().setSourceButton(source(), button, false);
}

void OnScreenStick::move(const PointerEvent& e) {
    held_ = true;
    Vec2 d = e.canvas - e.rect.center();
    // A radius of zero or less counts as 1, which keeps the divisions below valid.
    float r = radius > 0 ? radius : 1;
    float len = d.length();
    // Shortened along its own direction: with radius 80, a finger 160 to the right gives (80, 0),
    // so the horizontal axis reads 1. A full diagonal push gives about 0.71 on each axis.
    if (len > r) d = d * (r / len);
    knob_ = d;
    Input& in = input();
    in.setSourceAxis(source(), horizontalAxis, d.x / r);
    in.setSourceAxis(source(), verticalAxis, d.y / r);
}

void OnScreenStick::pointerUp(const PointerEvent&, bool) {
    held_ = false;
    knob_ = {};
    Input& in = input();
    // Both axes must be zeroed, or the last deflection would stay set after the finger lifts.
    in.setSourceAxis(source(), horizontalAxis, 0);
    in.setSourceAxis(source(), verticalAxis, 0);
}

}  // namespace engine
