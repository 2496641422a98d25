// Input state for one engine: keys (down this frame, held, up this frame), the engine
// axes "Horizontal" and "Vertical" (keyboard and controller, smoothed), and the
// on-screen input layer's virtual axes and buttons. Events arrive between frames and
// take effect at the start of the next one, so edges last exactly one frame.
//
// A virtual axis reads the value last set directly (a replay's "axis" event, or code)
// plus what every held source adds: on-screen widgets, the desktop keyboard mapping and
// the controller (desktop_mapping.h), clamped to -1..1. A virtual button is held while
// it is set directly or any source holds it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/input/input_event.h"

namespace engine {

class Engine;

class Input : public System {
public:
    using Source = std::uint32_t;

    // Without an engine the axes smooth at a fixed 1/60 s a frame and Escape is only
    // Escape; with one they follow its real frame time, and on the "android" platform
    // Escape is also the Back key.
    Input() = default;
    explicit Input(Engine& engine);
    // The input of `engine`, made on first use.
    [[nodiscard]] static Input& of(Engine& engine);

    // Queues an event for the next frame.
    void push(const InputEvent& event) { incoming_.push_back(event); }

    [[nodiscard]] bool keyDown(Key k) const { return state(k).down; }
    [[nodiscard]] bool key(Key k) const { return state(k).held; }
    [[nodiscard]] bool keyUp(Key k) const { return state(k).up; }

    // The engine axes "Horizontal" and "Vertical": the keyboard's -1/0/1 moved towards
    // at 3 units a second (back to 0 at 3 units a second, snapping to 0 when reversed),
    // or the controller's left stick as it stands. Other names read 0.
    [[nodiscard]] float axis(std::string_view name) const;
    [[nodiscard]] float axisRaw(std::string_view name) const;

    // The on-screen input layer. Unknown names read 0 / not held.
    [[nodiscard]] float virtualAxis(std::string_view name) const;
    [[nodiscard]] bool virtualButton(std::string_view name) const;
    [[nodiscard]] bool virtualButtonDown(std::string_view name) const;
    [[nodiscard]] bool virtualButtonUp(std::string_view name) const;
    void setVirtualAxis(std::string_view name, float value);
    void setVirtualButton(std::string_view name, bool held);

    // Sources of the on-screen layer (a widget, the keyboard, the controller): each adds
    // its own value to an axis and holds buttons until it lets go.
    [[nodiscard]] Source newSource() { return nextSource_++; }
    void setSourceAxis(Source source, std::string_view axis, float value);
    void setSourceButton(Source source, std::string_view button, bool held);
    void releaseSource(Source source);

    [[nodiscard]] bool escapeIsBack() const { return escapeIsBack_; }
    // A controller button ("A", "DPadUp", ...) went down this frame.
    [[nodiscard]] bool padButtonDown(std::string_view name) const;
    // False when no key and no controller button went down or up this frame (keyDown,
    // keyUp and padButtonDown are false for all of them): a quiet frame.
    [[nodiscard]] bool anyPressOrRelease() const { return keyEdges_ || !padDown_.empty(); }

    // Pointer events (touch, tap, click, slider) are the UI's to handle; it installs this.
    std::function<void(const InputEvent&)> pointerHandler;

    // Vibration for the player's hands (a controller's motors, a phone's buzzer): asks for
    // `strength` (0..1) for `seconds`. The windowed runner plays it on every open
    // controller; a run without one only writes a debug log line. Of several asks before
    // the runner takes them, the strongest and the longest win.
    struct Rumble {
        float strength = 0;
        double seconds = 0;
    };
    void rumble(float strength, double seconds);
    // The ask since the last call, if any (the runner's).
    [[nodiscard]] std::optional<Rumble> takeRumble();

    // Every event applied so far, for --record.
    [[nodiscard]] const std::vector<InputEvent>& applied() const { return applied_; }
    void setRecording(bool on) { recording_ = on; }

    void frameBegin() override;

private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    struct AxisState {
        float direct = 0;
        std::map<Source, float> sources;
    };
    struct ButtonState {
        bool direct = false;
        std::map<Source, bool> sources;
        bool held = false, down = false, up = false;
    };
    struct EngineAxis {
        float value = 0, raw = 0;
        bool fromStick = false;
    };
    static constexpr Source kKeyboard = 1, kPad = 2;

    [[nodiscard]] const KeyState& state(Key k) const { return keys_[static_cast<std::size_t>(k)]; }
    void apply(const InputEvent& e);
    void applyKey(Key key, bool down);
    void applyPad(const InputEvent& e);
    void refreshButton(ButtonState& b);
    void feedKeyboard();
    void feedPad();
    void smoothEngineAxes();

    Engine* engine_ = nullptr;
    bool escapeIsBack_ = false;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    bool keyEdges_ = false;  // some key went down or up since the last frame began
    std::map<std::string, AxisState, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> padAxes_;
    std::map<std::string, bool, std::less<>> padButtons_;
    std::vector<std::string> padDown_;  // buttons that went down this frame
    // The keyboard's axis and button values of this frame, by name in the binding table's
    // order; kept between frames so the feed allocates nothing.
    std::vector<std::pair<std::string_view, float>> keyboardAxes_;
    std::vector<std::pair<std::string_view, bool>> keyboardButtons_;
    // Whether the keys held and the pad's sticks and buttons have changed since they last
    // fed the axes and buttons: a frame without such a change feeds nothing again.
    bool keysChanged_ = true, padChanged_ = true;
    EngineAxis horizontal_, vertical_;
    std::vector<InputEvent> incoming_;
    std::vector<InputEvent> applied_;
    bool recording_ = false;
    std::optional<Rumble> rumble_;
    Source nextSource_ = 3;
};

}  // namespace engine
