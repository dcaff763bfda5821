/*
 * Limits and closes a file's fault log: a shown line is cut to 255 characters, and finish zeroes
 * the count, so calling it again logs nothing.
 */
#include "platform/fault_lines.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform_log.h"

void FaultLines::log(const char* format, ...) {
    if (!show()) return;
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n >= 0) platform_log("%s", line);
}

void FaultLines::finish() {
    if (file_ && count_ > shown_)
        platform_log("and %lld more like it in %s", static_cast<long long>(count_ - shown_), file_);
    count_ = 0;
}
