// The network's log lines under one budget, across every link and over time.
// A peer that reconnects as fast as it is closed, or floods what is dropped,
// makes the same few lines again and again; unbounded they fill the program's
// log, and every later line of the session is lost. Each kind of line (one
// call site, named by its format) is written a few times a minute, then
// counted, and the count comes as one line when the minute ends; a kind that
// was counted writes nothing but its count line the next minute.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

/// The budget's window, ms.
inline constexpr uint32_t kNetLogWindow = 60000;
/// Lines of one kind written in a window before the rest are counted.
inline constexpr int kNetLogKindLines = 5;
/// Lines of all kinds together written in a window before the rest are counted.
inline constexpr int kNetLogWindowLines = 40;
/// Characters of the last counted line kept to show with its count.
inline constexpr int kNetLogExampleSize = 160;

/// The budget of one program's network lines.
class NetLog {
public:
    /// Moves the budget's clock to `now` (ms); a window that ended writes its count lines.
    void net_log_step(uint32_t now);
    /// Writes one line (printf rules) unless its kind (its format) or the window has spent its lines; counted then.
    void net_log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// The same for a line of the kind `kind` (a fixed text, the caller's own format).
    void net_log_as(const char* kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
    /// Writes the count lines of the window so far and starts afresh (the session closes).
    void net_log_flush();

private:
    struct Kind {
        const char* name = nullptr;  // the format it was first logged with
        int written = 0;        // lines written in this window
        uint32_t counted = 0;   // lines counted in this window
        bool counting = false;  // counted in the last window: this one writes only its count
        char example[kNetLogExampleSize] = {};
    };
    void write(const char* kind, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
    void close_window();

    std::vector<Kind> kinds_;
    uint32_t now_ = 0;
    uint32_t window_start_ = 0;
    uint32_t last_close_ = 0;
    bool window_open_ = false;
    int written_ = 0;  // lines of every kind written in this window
};
