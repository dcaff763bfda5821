// Time: a millisecond tick, sleeping, the local calendar time, and who is
// logged in.
#pragma once

#include <cstddef>
#include <cstdint>

/// Milliseconds of the monotonic clock since the system started; wraps after
/// about 49.7 days like any 32-bit tick. Differences of two ticks are what count.
uint32_t tick_count();

/// Makes tick_count return what `source` returns, for runs that must step the
/// same whatever the machine's load; null goes back to the monotonic clock.
void set_tick_source(uint32_t (*source)());

/// Milliseconds since this process was started (its launch, libraries loaded
/// before main included), to about 10 ms; 0 when the system does not say.
double process_age_ms();

/// CPU time this process has used, every thread's, in milliseconds.
double process_cpu_ms();

/// Sleeps the calling thread for `ms` milliseconds (0 yields).
void sleep_ms(uint32_t ms);

/// A local calendar time, field for field as the game stores it.
struct LocalTime {
    uint16_t year = 0;          ///< e.g. 2026
    uint16_t month = 0;         ///< 1..12
    uint16_t day_of_week = 0;   ///< 0 Sunday .. 6 Saturday
    uint16_t day = 0;           ///< 1..31
    uint16_t hour = 0;          ///< 0..23
    uint16_t minute = 0;        ///< 0..59
    uint16_t second = 0;        ///< 0..59
    uint16_t milliseconds = 0;  ///< 0..999
};

/// The current local time.
LocalTime local_time();

/// Copies the login name of the user into `buf` (cut to `size` - 1
/// characters, always terminated). False, with `buf` empty, when no name is
/// known.
bool get_user_name(char* buf, size_t size);
