// Counts the program's heap allocations (global operator new), so a benchmark can report
// how many a frame makes. Linked only into benchmark programs.
#pragma once

#include <cstdint>

namespace bench {

[[nodiscard]] std::uint64_t allocationCount();

}  // namespace bench
