// The headless runner: fixed frame time, input from a replay, stops after a time, a
// frame count or a log line; returns the process exit status.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"

namespace engine {
class SceneManager;
}

namespace bayguard {

[[nodiscard]] int runHeadless(const RunOptions& options);

// The start-up scene: --scene-file, --scene NAME|INDEX, GamePlay for --level, or build
// index 0; --level and --vehicle choose the level as the front end would. Throws
// DataError naming the option or the file when it cannot be loaded.
void loadStartScene(engine::SceneManager& scenes, const RunOptions& options);

// What is wrong with the screenshot, size and fullscreen options for this runner, if
// anything: one message naming the option.
[[nodiscard]] std::optional<std::string> checkPictureOptions(const RunOptions& options, bool headless);

}  // namespace bayguard
