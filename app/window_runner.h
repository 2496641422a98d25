// The windowed runner: the game in an SDL2 window at 60 frames a second, with keyboard,
// mouse, touch and controller input; returns the process exit status.
#pragma once

#include "app/options.h"

namespace bayguard {

[[nodiscard]] int runWindowed(const RunOptions& options);

}  // namespace bayguard
