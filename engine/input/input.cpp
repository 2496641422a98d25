// Applying queued input at the start of a frame.
#include "engine/input/input.h"

namespace engine {

float Input::virtualAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::virtualButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool Input::virtualButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

void Input::setVirtualAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) axes_.emplace(std::string(name), value);
    else it->second = value;
}

void Input::setVirtualButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    if (held && !it->second.held) it->second.down = true;
    it->second.held = held;
}

void Input::frameBegin() {
    for (auto& k : keys_) k.down = k.up = false;
    for (auto& [n, b] : buttons_) b.down = false;
    auto events = std::move(incoming_);
    incoming_.clear();
    for (const auto& e : events) apply(e);
}

void Input::apply(const InputEvent& e) {
    if (recording_ && e.kind != InputEvent::Kind::Inspect) applied_.push_back(e);
    switch (e.kind) {
        case InputEvent::Kind::Key: {
            KeyState& k = keys_[static_cast<std::size_t>(e.key)];
            if (e.down && !k.held) k.down = true;
            if (!e.down && k.held) k.up = true;
            k.held = e.down;
            break;
        }
        case InputEvent::Kind::Axis: setVirtualAxis(e.name, e.value); break;
        case InputEvent::Kind::Button: setVirtualButton(e.name, e.down); break;
        case InputEvent::Kind::Click:
        case InputEvent::Kind::Slider:
        case InputEvent::Kind::Tap:
            if (pointerHandler) pointerHandler(e);
            break;
        case InputEvent::Kind::Inspect: break;  // the runner answers these
    }
}

}  // namespace engine
