// How a keyboard-driven engine axis follows its keys: it moves towards the keys' -1/0/1
// at a fixed rate rather than jumping, and snaps to 0 when the keys reverse it.
#pragma once

namespace engine {

inline constexpr float kAxisSensitivity = 3;  // units a second towards a held key's value
inline constexpr float kAxisGravity = 3;      // units a second back to 0 once released

// The axis value one frame of `dt` seconds later.
[[nodiscard]] float smoothAxis(float current, float target, float dt);

}  // namespace engine
