#include "platform/random.h"

namespace {
// Per thread, as the run-time this copies keeps it: a worker thread starts
// its own sequence at seed 1 and never disturbs the main thread's.
thread_local uint32_t t_state = 1;
}  // namespace

int msvc_rand() {
    t_state = t_state * 214013u + 2531011u;
    return int((t_state >> 16) & 0x7FFF);
}

void msvc_srand(uint32_t seed) { t_state = seed; }
