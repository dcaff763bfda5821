/*
 * Formats each message into a fixed stack buffer and passes it to the current sink, held in an
 * atomic pointer so that one thread may replace it while others log.
 */
#include "platform/platform_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

void log_to_stderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

std::atomic<PlatformLogSink> g_sink{log_to_stderr};

}  // namespace

void set_platform_log_sink(PlatformLogSink sink) { g_sink.store(sink ? sink : log_to_stderr); }

void platform_log(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    g_sink.load()(line);
}
