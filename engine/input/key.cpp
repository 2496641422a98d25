// Key names as replays and the desktop mapping write them.
#include "engine/input/key.h"

#include <array>
#include <string>

namespace engine {

namespace {
// Indexed by the value of Key, so the order must be that of the enum. A missing name shifts the
// later ones and leaves an empty one at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Up", "Down", "Left", "Right", "Space", "Escape", "Return", "Back", "LeftShift", "RightShift", "Tab", "F3"};
}

std::optional<Key> keyFromName(std::string_view name) {
    std::string upper(name);
    // Only a single letter may be lower case: "k" finds K, but "space" finds nothing.
    if (upper.size() == 1 && upper[0] >= 'a' && upper[0] <= 'z') upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == upper) return static_cast<Key>(i);
    return std::nullopt;
}

// Key::Count is no key; at() throws std::out_of_range for it.
std::string_view keyName(Key key) { return kNames.at(static_cast<std::size_t>(key)); }

}  // namespace engine
