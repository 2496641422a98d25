// Counts the program's heap allocations (global operator new), so a benchmark can report
// how many a frame makes. Linked only into benchmark programs.
//
// To find where a frame allocates, run the benchmark with BENCH_ALLOC_STACKS=1: every
// allocation made while a watch is on records its call stack (the first few hundred),
// and the stacks are written to standard error at exit as module+offset lines that
// addr2line -C -f -e <program> turns into functions and lines.
#pragma once

#include <cstdint>

namespace bench {

[[nodiscard]] std::uint64_t allocationCount();

// Marks the code whose allocations the stack recorder keeps (the timed frames).
void watchAllocations(bool on);

}  // namespace bench
