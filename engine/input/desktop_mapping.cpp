// The desktop keyboard and controller mapping of the on-screen input layer.
#include "engine/input/desktop_mapping.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// W/Up drive ahead, A/Left and D/Right steer, S/Down back off, Space fires. The letters
// the game itself reads (K, Q, E, T, G, R) stay free.
constexpr std::array<KeyBinding, 15> kBindings = {{
    {Key::W, "Forward", 1, {}},
    {Key::Up, "Forward", 1, {}},
    {Key::W, "Vertical", 1, {}},
    {Key::Up, "Vertical", 1, {}},
    {Key::S, "Vertical", -1, {}},
    {Key::Down, "Vertical", -1, {}},
    {Key::A, "Left", 1, {}},
    {Key::Left, "Left", 1, {}},
    {Key::A, "Horizontal", -1, {}},
    {Key::Left, "Horizontal", -1, {}},
    {Key::D, "Right", 1, {}},
    {Key::Right, "Right", 1, {}},
    {Key::D, "Horizontal", 1, {}},
    {Key::Right, "Horizontal", 1, {}},
    {Key::Space, {}, 0, "Jump"},
}};

// These feed the smoothed engine axes, whereas kBindings feeds the virtual ones, so a key meant
// for both needs an entry in each table. Input::smoothEngineAxes adds every entry not named
// "Horizontal" to the vertical axis, so a third axis name would need handling there first.
constexpr std::array<EngineAxisKey, 8> kEngineAxisKeys = {{
    {Key::D, "Horizontal", 1},
    {Key::Right, "Horizontal", 1},
    {Key::A, "Horizontal", -1},
    {Key::Left, "Horizontal", -1},
    {Key::W, "Vertical", 1},
    {Key::Up, "Vertical", 1},
    {Key::S, "Vertical", -1},
    {Key::Down, "Vertical", -1},
}};

// Names match exactly, case included. The replay reader repeats this list and the buttons below in
// its error text, so a new name belongs there too.
constexpr std::array<std::string_view, 6> kPadAxes = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger",
                                                      "RightTrigger"};
// "Back" here is a controller button and does not press Key::Back; Input::applyPad does that for
// "B".
constexpr std::array<std::string_view, 10> kPadButtons = {"A",      "B",        "X",        "Y",        "Start",
                                                            "Back",   "DPadUp",   "DPadDown", "DPadLeft", "DPadRight"};

}  // namespace

// The span views a table with static storage, so callers may keep it. Several entries can share a
// key or an axis: W feeds both "Forward" and "Vertical".
std::span<const KeyBinding> desktopKeyBindings() { return kBindings; }
std::span<const EngineAxisKey> engineAxisKeys() { return kEngineAxisKeys; }

bool isPadAxisName(std::string_view name) {
    return std::find(kPadAxes.begin(), kPadAxes.end(), name) != kPadAxes.end();
}
// Input::applyPad takes every name that fails this test for a stick or trigger, so a button left
// out of kPadButtons would be stored as an axis.
bool isPadButtonName(std::string_view name) {
    return std::find(kPadButtons.begin(), kPadButtons.end(), name) != kPadButtons.end();
}

std::string inputMappingHelp() {
    // The text is a literal: a change to either key table, to the controller feed in
    // Input::feedPad or to the smoothing rates has to be made here as well.
    return "On-screen controls from the keyboard (desktop):\n"
           "  W, Up             \"Forward\" 1 and \"Vertical\" 1\n"
           "  S, Down           \"Vertical\" -1\n"
           "  A, Left           \"Left\" 1 and \"Horizontal\" -1\n"
           "  D, Right          \"Right\" 1 and \"Horizontal\" 1\n"
           "  Space             button \"Jump\" (fire)\n"
           "Engine axes \"Horizontal\" and \"Vertical\" (smoothed, 3 units/s, snap to 0 on reversal):\n"
           "  A/D and Left/Right, W/S and Up/Down, or the controller's left stick\n"
           "Game controller:\n"
           "  left stick        \"Horizontal\"/\"Vertical\", and \"Left\"/\"Right\" by side\n"
           "  right trigger     \"Forward\";  A  button \"Jump\";  B  the Back key\n"
           "Mouse and touch: press, drag and release on-screen buttons, sliders and sticks.\n"
           "Back key: Escape on --platform android.\n";
}

}  // namespace engine
