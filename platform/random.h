// The random numbers game values are made from: the same sequence the
// Microsoft C run-time's rand gives, so that tables and placements built
// from it come out as the game expects.
#pragma once

#include <cstdint>

/// Largest value `msvc_rand` returns.
inline constexpr int kMsvcRandMax = 32767;

/// Next number 0..32767: state = state * 214013 + 2531011, result bits 16..30.
/// Each thread has its own state, seeded with 1 when the thread starts.
int msvc_rand();

/// Restarts the calling thread's sequence from `seed`.
void msvc_srand(uint32_t seed);
