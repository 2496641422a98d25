// The player's three forms, indexing the hub's forms and control panels.
#pragma once

namespace form {

inline constexpr int JetSki = 0;
inline constexpr int Aircraft = 1;
inline constexpr int Robot = 2;
inline constexpr int Count = 3;

}  // namespace form
