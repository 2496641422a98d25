// Keyboard keys the game and replays name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Escape, Return, Back, LeftShift, RightShift, Tab, F3,
    Count
};

// "K", "7", "Up", "Space", "Escape", "Return", "Back", ...
[[nodiscard]] std::optional<Key> keyFromName(std::string_view name);
[[nodiscard]] std::string_view keyName(Key key);

}  // namespace engine
