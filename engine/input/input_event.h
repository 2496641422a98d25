// One input event, as a replay file writes it and as the runners feed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

struct InputEvent {
    // Touch is one finger (or the mouse, pointer 0) going down, moving or up; Pad is a
    // game controller's stick, trigger or button, pushed by the windowed runner.
    enum class Kind { Key, Axis, Button, Click, Slider, Tap, Inspect, Touch, Pad };
    enum class Phase { Down, Move, Up };
    Kind kind = Kind::Key;
    double t = 0;                       // real seconds since the start of the run
    std::optional<std::uint64_t> frame;  // given instead of t
    Key key = Key::A;
    bool down = false;                  // key pressed / button held
    std::string name;                   // axis, button or pad control name, object path, or inspect request
    float value = 0;                    // axis, slider or pad axis value
    Vec2 pixel{};                       // tap, touch
    int pointer = 0;                    // touch: which finger
    Phase phase = Phase::Down;          // touch
};

}  // namespace engine
