// One input event, as a replay file writes it and as the runners feed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

struct InputEvent {
    enum class Kind { Key, Axis, Button, Click, Slider, Tap, Inspect };
    Kind kind = Kind::Key;
    double t = 0;                       // real seconds since the start of the run
    std::optional<std::uint64_t> frame;  // given instead of t
    Key key = Key::A;
    bool down = false;                  // key pressed / button held
    std::string name;                   // axis or button name, or object path, or inspect spec
    float value = 0;                    // axis or slider value
    Vec2 pixel{};                       // tap
};

}  // namespace engine
