// Bayguard's entry point.
#include <malloc.h>

#include "app/run_main.h"

int main(int argc, char** argv) {
    // Blocks of 128 KB and more get pages of their own, handed back when freed. By default
    // the C library raises that limit after the first such block is freed, so the large
    // buffers of a scene load or of the navigation bake then come from the shared heap and
    // keep their pages after they are freed: 1.3 MB more at a first launch's peak, 4 MB in
    // a window. Scene loads pay a few page faults for it (GamePlay 16 -> 19 ms warm).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // One heap for every thread. The software GL driver starts a thread per core (twice:
    // the window's context and the preloaded display), and each that allocates at all
    // would get a heap of its own, with its own pages and slack: 0.6 MB at a windowed
    // peak. Our threads and the driver's allocate little, so they seldom wait on the lock.
    mallopt(M_ARENA_MAX, 1);
    return bayguard::runMain(argc, argv);
}
