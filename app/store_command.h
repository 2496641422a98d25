// `bayguard store list|get|set|clear`: the stored settings from the command line.
#pragma once

#include "app/options.h"

namespace bayguard {

[[nodiscard]] int runStoreCommand(const StoreCommand& command);

}  // namespace bayguard
