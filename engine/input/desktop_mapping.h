// The desktop stand-ins for a phone's on-screen controls: which keys and controller
// inputs feed which virtual axes and buttons, and the engine axes' keys. One table, so
// the input layer and the --help text can never disagree.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/input/key.h"

namespace engine {

// While `key` is held, virtual axis `axis` gets `value` added (or virtual button
// `button` is held, when `axis` is empty).
struct KeyBinding {
    Key key;
    std::string_view axis;
    float value = 0;
    std::string_view button;
};

// Engine axis `axis` reads `value` while `key` is held (smoothed by Input::axis).
struct EngineAxisKey {
    Key key;
    std::string_view axis;
    float value;
};

[[nodiscard]] std::span<const KeyBinding> desktopKeyBindings();
[[nodiscard]] std::span<const EngineAxisKey> engineAxisKeys();

// Controller stick and trigger names a Pad event may carry, and its button names.
[[nodiscard]] bool isPadAxisName(std::string_view name);
[[nodiscard]] bool isPadButtonName(std::string_view name);
// Stick values inside this radius read as 0.
inline constexpr float kPadDeadZone = 0.15f;

// The mapping as --help prints it: one line per input.
[[nodiscard]] std::string inputMappingHelp();

}  // namespace engine
