// The budget of the network's log lines: kinds, their lines and counts in
// windows of the session's clock.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "network/net_log_local.h"
#include "platform/platform_log.h"

namespace {

// Prints or counts the network's log lines so that a burst of one kind cannot fill the log. Both
// logging calls end in write, which opens a window on the first line, finds the kind and either
// prints the line or keeps it as that kind's example. Closing the window prints the counts and
// settles which kinds stay silent through the next. Time moves only through net_log_step.
constexpr const char* kPrefix = "netplay: ";

}  // namespace

void NetLog::net_log_step(uint32_t now) {
    now_ = now;
    // Unsigned subtraction keeps the age right when the clock wraps: a start of 4294967000 and a
    // now of 59000 give 59296, still inside the window.
    if (window_open_ && now_ - window_start_ >= kNetLogWindow) close_window();
}

void NetLog::net_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(format, format, args);
    va_end(args);
}

void NetLog::net_log_as(const char* kind, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(kind, format, args);
    va_end(args);
}

void NetLog::write(const char* kind_name, const char* format, va_list args) {
    if (!kind_name || !format) return;
    net_log_step(now_);
    if (!window_open_) {
        // A minute without a line: every kind starts with its lines again.
        if (now_ - last_close_ >= kNetLogWindow)
            for (Kind& k : kinds_) k.counting = false;
        window_open_ = true;
        window_start_ = now_;
    }
    Kind* kind = nullptr;
    // Kinds match by address, not by text, so a name must be a lasting string; equal text at
    // another address is a separate kind.
    for (Kind& k : kinds_)
        if (k.name == kind_name) kind = &k;
    if (!kind) {
        kinds_.emplace_back();
        kind = &kinds_.back();
        kind->name = kind_name;
    }
    char line[256];
    if (std::vsnprintf(line, sizeof line, format, args) < 0) return;
    if (!kind->counting && kind->written < kNetLogKindLines && written_ < kNetLogWindowLines) {
        ++kind->written;
        ++written_;
        platform_log("%s", line);
        return;
    }
    ++kind->counted;
    const char* example = std::strncmp(line, kPrefix, std::strlen(kPrefix)) == 0 ? line + std::strlen(kPrefix) : line;
    const size_t length = strnlen(example, sizeof kind->example - 1);
    std::memcpy(kind->example, example, length);
    kind->example[length] = '\0';
}

void NetLog::net_log_flush() {
    if (window_open_) close_window();
}

void NetLog::close_window() {
    for (Kind& k : kinds_) {
        if (k.counted)
            platform_log("%s%u more like it in the last minute: %s", kPrefix, static_cast<unsigned>(k.counted), k.example);
        // Must run before counted is cleared. Of 12 lines, 5 are printed and 7 counted, so the
        // next window only counts this kind; a window that counts none frees it.
        k.counting = k.counted > 0;
        k.written = 0;
        k.counted = 0;
    }
    written_ = 0;
    window_open_ = false;
    last_close_ = now_;
}
