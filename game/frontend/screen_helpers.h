// Small pieces the front-end screens share: where a bad scene value is reported, the
// phone's Back key, the coin balance for displays, the loading bar that follows a
// background scene load, and the step back to the previous scene of the build order.
#pragma once

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Image;
struct SceneLoadProgress;
}  // namespace engine

namespace frontend {

// One log line naming the component's type, its object's path and what is wrong.
void reportBadData(const engine::Component& c, std::string_view what);

// True on a phone while its Back key is held down; never on the desktop.
[[nodiscard]] bool backKeyHeld(engine::Engine& e);

// The bar shows the load's progress, and is full once the load reports 0.9 (built,
// waiting for the switch).
void showLoadProgress(engine::Image* bar, const engine::SceneLoadProgress& load);

// The stored coin balance, read without GameManager's "coins: " log line: displays that
// refresh every frame would otherwise write sixty lines a second.
[[nodiscard]] int quietCoins(engine::Engine& e);

// Loads the scene one below the loaded scene in the build order (logged when there is
// none).
void loadPreviousScene(engine::Engine& e);

}  // namespace frontend
