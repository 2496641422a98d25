// The whole program behind main(): the command line picks a run or a store command.
// Test harnesses call it after registering types of their own.
#pragma once

namespace bayguard {

[[nodiscard]] int runMain(int argc, char** argv);

}  // namespace bayguard
