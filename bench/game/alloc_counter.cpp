// Global operator new/delete replaced with counting forwards to malloc/free.
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Counts heap allocations and, on request, remembers where they were made. The replaced operators
// go through allocate or allocateAligned, which raise the counter, offer the size to record and
// then get the memory. Callers measure a stretch of code by subtracting two readings of
// allocationCount. Stacks are kept only while a watch is on and BENCH_ALLOC_STACKS is set, and are
// printed at exit.
std::atomic<std::uint64_t> g_allocations{0};

// The call-stack recorder: fixed storage, so recording never allocates itself.
constexpr int kStacks = 512;
constexpr int kDepth = 40;
struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
    std::size_t size = 0;
};
std::array<Stack, kStacks> g_stacks;
// Counts attempts, not filled slots, so it can pass kStacks: after 600 attempts printStacks still
// stops at 512.
std::atomic<int> g_recorded{0};
std::atomic<bool> g_watching{false};
// Per thread, so one thread busy recording does not hide another's allocations.
thread_local bool t_inRecorder = false;

bool recordingWanted() {
    static const bool wanted = std::getenv("BENCH_ALLOC_STACKS") != nullptr;
    return wanted;
}

void printStacks() {
    const int n = g_recorded.load() < kStacks ? g_recorded.load() : kStacks;
    for (int i = 0; i < n; ++i) {
        std::fprintf(stderr, "=== allocation %d (%zu bytes)\n", i, g_stacks[i].size);
        // The next call writes straight to the descriptor, so the buffered heading must go out
        // first to stay above its stack.
        std::fflush(stderr);
        backtrace_symbols_fd(g_stacks[i].frames.data(), g_stacks[i].depth, STDERR_FILENO);
    }
}

void record(std::size_t size) {
    if (!g_watching.load(std::memory_order_relaxed) || t_inRecorder || !recordingWanted()) return;
    // The atomic add gives each caller its own slot, so threads fill the array without a lock.
    const int slot = g_recorded.fetch_add(1);
    if (slot >= kStacks) return;
    // If backtrace allocates, the nested call to record returns at once instead of recursing; that
    // allocation is still counted.
    t_inRecorder = true;
    g_stacks[slot].size = size;
    g_stacks[slot].depth = backtrace(g_stacks[slot].frames.data(), kDepth);
    t_inRecorder = false;
}

void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    record(size);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    record(size);
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at 64 become 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace bench {
std::uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void watchAllocations(bool on) {
    // Runs on the first call only, so printStacks is registered once however often the watch is
    // switched.
    static const bool primed = [] {
        if (!recordingWanted()) return false;
        // backtrace() loads its unwinder on first use, which allocates: do it outside a watch.
        std::array<void*, 2> frames{};
        backtrace(frames.data(), 2);
        std::atexit(printStacks);
        return true;
    }();
    (void)primed;
    g_watching.store(on, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// free takes memory from both malloc and aligned_alloc, so the sized and aligned forms below need
// nothing more.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
