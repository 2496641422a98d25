// Input state for one engine: keys (down this frame, held, up this frame) and the
// on-screen input layer's virtual axes and buttons. Events arrive between frames and
// take effect at the start of the next one, so edges last exactly one frame.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/input/input_event.h"

namespace engine {

class Input : public System {
public:
    // Queues an event for the next frame.
    void push(const InputEvent& event) { incoming_.push_back(event); }

    [[nodiscard]] bool keyDown(Key k) const { return state(k).down; }
    [[nodiscard]] bool key(Key k) const { return state(k).held; }
    [[nodiscard]] bool keyUp(Key k) const { return state(k).up; }

    // The on-screen input layer. Unknown names read 0 / not held.
    [[nodiscard]] float virtualAxis(std::string_view name) const;
    [[nodiscard]] bool virtualButton(std::string_view name) const;
    [[nodiscard]] bool virtualButtonDown(std::string_view name) const;
    void setVirtualAxis(std::string_view name, float value);
    void setVirtualButton(std::string_view name, bool held);

    // Pointer events are the UI's to handle; it installs these.
    std::function<void(const InputEvent&)> pointerHandler;

    // Every event applied so far, for --record.
    [[nodiscard]] const std::vector<InputEvent>& applied() const { return applied_; }
    void setRecording(bool on) { recording_ = on; }

    void frameBegin() override;

private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    struct ButtonState {
        bool held = false, down = false;
    };
    [[nodiscard]] const KeyState& state(Key k) const { return keys_[static_cast<std::size_t>(k)]; }
    void apply(const InputEvent& e);

    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::vector<InputEvent> incoming_;
    std::vector<InputEvent> applied_;
    bool recording_ = false;
};

}  // namespace engine
