// Applying queued input at the start of a frame, and the on-screen layer's sources.
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/input/axis_smoothing.h"
#include "engine/input/desktop_mapping.h"

namespace engine {

float smoothAxis(float current, float target, float dt) {
    // At 60 frames a second the step is 3 / 60 = 0.05, so a full axis takes about 20 frames to
    // return to 0.
    if (target == 0) return moveTowardsf(current, 0, kAxisGravity * dt);
    // Without the snap, reversing from 0.6 would first have to unwind through 0.55, 0.5 and so on;
    // with it the first frame already gives -0.05.
    if (current != 0 && (current > 0) != (target > 0)) current = 0;
    return moveTowardsf(current, target, kAxisSensitivity * dt);
}

// The platform is read once, here; a later change of the configuration does not alter what Escape
// does.
Input::Input(Engine& engine) : engine_(&engine), escapeIsBack_(engine.config().platform == "android") {}

Input& Input::of(Engine& engine) { return engine.systemOrAdd<Input>(engine); }

float Input::axis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_.value;
    if (name == "Vertical") return vertical_.value;
    return 0;
}

float Input::axisRaw(std::string_view name) const {
    if (name == "Horizontal") return horizontal_.raw;
    if (name == "Vertical") return vertical_.raw;
    return 0;
}

// Clamps only the finished sum, so opposing inputs cancel in proportion: 1 set directly, 1 from
// the keyboard and -0.5 from the pad make 1.5, read as 1.
float Input::virtualAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0.0f;
    float sum = it->second.direct;
    for (auto& [source, v] : it->second.sources) sum += v;
    return clampf(sum, -1, 1);
}

bool Input::virtualButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool Input::virtualButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool Input::virtualButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

// The value stays until it is set again; frameBegin does not clear it. It is stored as given and
// limited only when read.
void Input::setVirtualAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisState{}).first;
    it->second.direct = value;
}

void Input::setVirtualButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    it->second.direct = held;
    refreshButton(it->second);
}

// A source at 0 is removed rather than stored, so the map holds just the sources that contribute,
// and a 0 for an unknown axis creates no entry.
void Input::setSourceAxis(Source source, std::string_view axis, float value) {
    auto it = axes_.find(axis);
    if (it == axes_.end()) {
        if (value == 0) return;
        it = axes_.emplace(std::string(axis), AxisState{}).first;
    }
    if (value == 0) it->second.sources.erase(source);
    else it->second.sources[source] = value;
}

// Being in the map is what counts as holding: refreshButton looks only at whether it is empty.
// Letting go must therefore erase the entry, not store false.
void Input::setSourceButton(Source source, std::string_view button, bool held) {
    auto it = buttons_.find(button);
    if (it == buttons_.end()) {
        if (!held) return;
        it = buttons_.emplace(std::string(button), ButtonState{}).first;
    }
    if (held) it->second.sources[source] = true;
    else it->second.sources.erase(source);
    refreshButton(it->second);
}

void Input::releaseSource(Source source) {
    // Marks the keyboard or pad as changed so the next frame feeds again whatever is still
    // physically held; otherwise a held key would stay without effect until some other key
    // changed.
    keysChanged_ = keysChanged_ || source == kKeyboard;
    padChanged_ = padChanged_ || source == kPad;
    for (auto& [name, a] : axes_) a.sources.erase(source);
    for (auto& [name, b] : buttons_) {
        // The button comes up only if this was its last holder and it is not set directly.
        if (b.sources.erase(source)) refreshButton(b);
    }
}

// Edges come from comparing the combined state with the previous one, so a second source pressing
// a held button gives no new "down". The flags are only ever set here and cleared in frameBegin,
// so a press and release within one frame leaves both set.
void Input::refreshButton(ButtonState& b) {
    bool held = b.direct || !b.sources.empty();
    if (held && !b.held) b.down = true;
    if (!held && b.held) b.up = true;
    b.held = held;
}

void Input::rumble(float strength, double seconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    // Written as a negation so that a NaN duration is refused too.
    if (strength <= 0 || !(seconds > 0)) return;
    seconds = std::min(seconds, 2.0);  // a fault in a caller must not leave a pad buzzing
    if (engine_) engine_->log().debug("rumble: {:.2f} for {:.2f} s", strength, seconds);
    if (rumble_) {
        // Strength and length are raised separately: 0.3 for 1 s and then 0.8 for 0.2 s is played
        // as 0.8 for 1 s.
        rumble_->strength = std::max(rumble_->strength, strength);
        rumble_->seconds = std::max(rumble_->seconds, seconds);
    } else {
        rumble_ = Rumble{strength, seconds};
    }
}

// Empties the slot as it reads it, so each ask is handed out once.
std::optional<Input::Rumble> Input::takeRumble() { return std::exchange(rumble_, std::nullopt); }

void Input::frameBegin() {
    // Old edges must go before any event is applied, since applying sets the new ones. keyEdges_
    // spares the walk over the keys after a quiet frame.
    if (keyEdges_)
        for (auto& k : keys_) k.down = k.up = false;
    keyEdges_ = false;
    for (auto& [n, b] : buttons_) b.down = b.up = false;
    padDown_.clear();
    // The queue is moved out first, so an event pushed by a handler during the loop waits for the
    // next frame instead of changing the vector being walked.
    auto events = std::move(incoming_);
    incoming_.clear();
    for (const auto& e : events) apply(e);
    // The feeds run after all events and see the frame's final held state; smoothing comes last
    // because it reads those same keys and sticks.
    feedKeyboard();
    feedPad();
    smoothEngineAxes();
}

void Input::apply(const InputEvent& e) {
    // Recorded before it acts and as it arrived, so an Escape that doubles as Back is stored once
    // and doubles again on replay.
    if (recording_ && e.kind != InputEvent::Kind::Inspect) applied_.push_back(e);
    switch (e.kind) {
        case InputEvent::Kind::Key:
            applyKey(e.key, e.down);
            if (escapeIsBack_ && e.key == Key::Escape) applyKey(Key::Back, e.down);
            break;
        case InputEvent::Kind::Axis: setVirtualAxis(e.name, e.value); break;
        case InputEvent::Kind::Button: setVirtualButton(e.name, e.down); break;
        case InputEvent::Kind::Pad: applyPad(e); break;
        case InputEvent::Kind::Click:
        case InputEvent::Kind::Slider:
        case InputEvent::Kind::Tap:
        case InputEvent::Kind::Touch:
            // With no handler installed the event has no effect, though it is still recorded.
            if (pointerHandler) pointerHandler(e);
            break;
        case InputEvent::Kind::Inspect: break;  // the runner answers these
    }
}

void Input::applyKey(Key key, bool down) {
    KeyState& k = keys_[static_cast<std::size_t>(key)];
    // A repeated "down" for a held key makes no second edge. The edge and change tests need the
    // old held state, so it is overwritten last.
    if (down && !k.held) k.down = true;
    if (!down && k.held) k.up = true;
    keyEdges_ = keyEdges_ || k.down || k.up;
    keysChanged_ = keysChanged_ || k.held != down;
    k.held = down;
}

void Input::applyPad(const InputEvent& e) {
    padChanged_ = true;
    if (isPadButtonName(e.name)) {
        bool& held = padButtons_[e.name];
        // Kept apart from the held state, so a button pressed and released within one frame is
        // still reported by padButtonDown.
        if (e.down && !held) padDown_.push_back(e.name);
        held = e.down;
        if (e.name == "B") applyKey(Key::Back, e.down);
    } else {
        // Each axis is tested by itself and not rescaled: 0.14 reads 0, while 0.15 stays 0.15.
        float v = std::fabs(e.value) < kPadDeadZone ? 0.0f : clampf(e.value, -1, 1);
        padAxes_[e.name] = v;
    }
}

bool Input::padButtonDown(std::string_view name) const {
    return std::find(padDown_.begin(), padDown_.end(), name) != padDown_.end();
}

namespace {

// Finds the entry for a name or appends a zero one. The reference points into the vector and is
// good only until the next append. The names are views, which works because the binding table's
// strings live for the whole run.
template <class V>
V& slot(std::vector<std::pair<std::string_view, V>>& values, std::string_view name) {
    for (auto& [n, v] : values)
        if (n == name) return v;
    return values.emplace_back(name, V{}).second;
}

}  // namespace

void Input::feedKeyboard() {
    if (!keysChanged_) return;
    keysChanged_ = false;
    keyboardAxes_.clear();
    keyboardButtons_.clear();
    for (const KeyBinding& b : desktopKeyBindings()) {
        bool on = key(b.key);
        if (!b.axis.empty()) {
            // The slot is made even when the key is up: a released axis is then sent as 0, which
            // is what removes the keyboard from its sources.
            float& v = slot(keyboardAxes_, b.axis);
            // Clamped at each step, so W and Up together give "Vertical" 1, not 2, and S brings it
            // back to 0.
            if (on) v = clampf(v + b.value, -1, 1);
        } else {
            bool& held = slot(keyboardButtons_, b.button);
            held = held || on;
        }
    }
    for (auto& [name, v] : keyboardAxes_) setSourceAxis(kKeyboard, name, v);
    for (auto& [name, on] : keyboardButtons_) setSourceButton(kKeyboard, name, on);
}

void Input::feedPad() {
    if (!padChanged_) return;
    padChanged_ = false;
    auto pad = [this](std::string_view n) {
        auto it = padAxes_.find(n);
        return it == padAxes_.end() ? 0.0f : it->second;
    };
    float x = pad("LeftX"), y = pad("LeftY");
    setSourceAxis(kPad, "Horizontal", x);
    // One signed stick becomes two one-sided axes: x = -0.6 gives "Left" 0.6 and "Right" 0.
    setSourceAxis(kPad, "Left", std::max(0.0f, -x));
    setSourceAxis(kPad, "Right", std::max(0.0f, x));
    setSourceAxis(kPad, "Vertical", y);
    setSourceAxis(kPad, "Forward", std::max(0.0f, pad("RightTrigger")));
    auto it = padButtons_.find("A");
    setSourceButton(kPad, "Jump", it != padButtons_.end() && it->second);
}

// Runs every frame, unlike the two feeds, because an axis keeps moving towards its target with no
// new event.
void Input::smoothEngineAxes() {
    float h = 0, v = 0;
    for (const EngineAxisKey& k : engineAxisKeys()) {
        if (!key(k.key)) continue;
        (k.axis == "Horizontal" ? h : v) += k.value;
    }
    // D and Right sum to 2 and read 1; A and D cancel to 0, which then counts as no key held.
    h = clampf(h, -1, 1);
    v = clampf(v, -1, 1);
    double dt = engine_ ? engine_->time().unscaledDelta : 1.0 / 60.0;
    auto step = [dt](EngineAxis& a, float keys, float stick) {
        // Keys win over the stick; it is used only while they add up to 0.
        if (keys == 0 && stick != 0) {
            a.raw = a.value = stick;  // a stick is analogue already: no smoothing
            a.fromStick = true;
            return;
        }
        if (a.fromStick) a.value = 0;  // a released stick is centred at once
        a.fromStick = false;
        a.raw = keys;
        a.value = smoothAxis(a.value, keys, static_cast<float>(dt));
    };
    auto pad = [this](std::string_view n) {
        auto it = padAxes_.find(n);
        return it == padAxes_.end() ? 0.0f : it->second;
    };
    step(horizontal_, h, pad("LeftX"));
    step(vertical_, v, pad("LeftY"));
}

}  // namespace engine
