// The desktop keyboard mapping, as --help prints it.
#pragma once

#include <string>

namespace bayguard {

[[nodiscard]] std::string inputHelpText();

}  // namespace bayguard
