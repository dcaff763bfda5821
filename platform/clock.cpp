/*
 * Wraps the system's clocks and user lookup in plain values for the game. Ticks come from the
 * monotonic clock unless a replacement source is installed, and that pointer is the one piece of
 * state shared between threads. The process times, the calendar time and sleeping do not go
 * through the replacement, so they keep following the real system. Lookups that fail give 0 or an
 * empty name.
 */
#include "platform/clock.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <sched.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// Read by every thread that times something, set by the main one.
std::atomic<uint32_t (*)()> g_tick_source{nullptr};
}  // namespace

void set_tick_source(uint32_t (*source)()) { g_tick_source.store(source); }

uint32_t tick_count() {
    // Loaded once into a local, so a switch back to null between the test and the call cannot
    // cause a null call.
    if (auto source = g_tick_source.load()) return source();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits, then cut to the low 32, which gives the wrap.
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

double process_age_ms() {
    // Field 22 of the process's status line: its start in clock ticks since
    // boot, the clock CLOCK_BOOTTIME counts from. The command name in field 2
    // may hold spaces, so the count starts after its closing bracket.
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // The last bracket is searched for, since the name may itself contain one.
    const char* p = std::strrchr(line, ')');
    if (!p) return 0;
    unsigned long long start_ticks = 0;
    // Fields 3..21 skipped, field 22 read.
    if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &start_ticks) != 1)
        return 0;
    const long hz = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    // With 100 ticks a second, a start at tick 5000 is 50000 ms after boot; at 50.25 s of uptime
    // the age is 250 ms.
    const double age = double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6 - double(start_ticks) * 1e3 / double(hz);
    return age > 0 ? age : 0;
}

double process_cpu_ms() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void sleep_ms(uint32_t ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // An interrupted nanosleep writes the remaining time back into ts, so the loop sleeps only the
    // rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

LocalTime local_time() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    tm t{};
    localtime_r(&secs, &t);
    LocalTime out;
    out.year = uint16_t(t.tm_year + 1900);
    out.month = uint16_t(t.tm_mon + 1);
    out.day_of_week = uint16_t(t.tm_wday);
    out.day = uint16_t(t.tm_mday);
    out.hour = uint16_t(t.tm_hour);
    out.minute = uint16_t(t.tm_min);
    // A leap second can be reported as 60; it is held at 59 to keep the field's range.
    out.second = uint16_t(t.tm_sec > 59 ? 59 : t.tm_sec);
    out.milliseconds = uint16_t(tv.tv_usec / 1000);
    return out;
}

bool get_user_name(char* buf, size_t size) {
    if (!buf || size == 0) return false;
    const char* name = nullptr;
    passwd pw{};
    passwd* found = nullptr;
    char scratch[1024];
    // A missing entry also returns 0 but leaves found null. The name points into scratch, so it is
    // copied out before returning.
    if (getpwuid_r(getuid(), &pw, scratch, sizeof scratch, &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        name = found->pw_name;
    if (!name) {
        const char* env = std::getenv("USER");
        if (env && *env) name = env;
    }
    std::snprintf(buf, size, "%s", name ? name : "");
    return name != nullptr;
}
