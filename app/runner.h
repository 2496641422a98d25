// The headless runner: fixed frame time, input from a replay, stops after a time, a
// frame count or a log line; returns the process exit status.
#pragma once

#include "app/options.h"

namespace bayguard {

[[nodiscard]] int runHeadless(const RunOptions& options);

}  // namespace bayguard
