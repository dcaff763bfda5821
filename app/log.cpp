#include "app/app.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace {
// Characters of kLogFullLine with its CR LF.
const size_t kFullLineLength = std::strlen(kLogFullLine) + 2;

// Bytes of the well-formed UTF-8 character at `p` when it is a printable code
// point (from U+00A0, no surrogate, at most U+10FFFF, shortest form); 0 otherwise.
size_t utf8_printable_length(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    size_t n = 0;
    uint32_t code = 0;
    if (u[0] >= 0xC2 && u[0] <= 0xDF) n = 2, code = u[0] & 0x1Fu;
    else if (u[0] >= 0xE0 && u[0] <= 0xEF) n = 3, code = u[0] & 0x0Fu;
    else if (u[0] >= 0xF0 && u[0] <= 0xF4) n = 4, code = u[0] & 0x07u;
    else return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((u[i] & 0xC0) != 0x80) return 0;  // a terminator ends the check too
        code = (code << 6) | (u[i] & 0x3Fu);
    }
    const uint32_t shortest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (code < shortest || code < 0xA0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return n;
}
}  // namespace

void AppLog::vprintf(const char* format, va_list args) {
    // Format outside the lock; a line longer than the line buffer is cut
    // so that it still ends with CR LF.
    char formatted[kLogLineSize];
    if (std::vsnprintf(formatted, kLogLineSize - 2, format, args) < 0) return;
    // Text from files (a name, a word of a damaged list) may hold any byte:
    // control characters are written as \xNN, so the log stays one line each
    // and a terminal showing it takes no byte as a command.
    // Bytes 0x80-0xFF pass only as whole UTF-8 characters of a printable
    // code point (a name in another script); a binary file's bytes, and the
    // C1 controls some terminals obey, are escaped as well.
    char line[kLogLineSize];
    size_t len = 0;
    for (const char* p = formatted; *p && len < size_t(kLogLineSize - 3);) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const size_t keep = c >= 0x80 ? utf8_printable_length(p) : (c >= 32 && c != 127 ? 1 : 0);
        if (keep) {
            if (len + keep > size_t(kLogLineSize - 3)) break;
            std::memcpy(line + len, p, keep);
            len += keep;
            p += keep;
        } else if (len + 4 <= size_t(kLogLineSize - 3)) {
            len += size_t(std::snprintf(line + len, 5, "\\x%02X", c));
            ++p;
        } else {
            break;
        }
    }
    line[len] = 0;
    if (echo_.load()) std::fprintf(stderr, "%s\n", line);
    line[len++] = '\r';
    line[len++] = '\n';
    line[len] = 0;

    {
        std::lock_guard<std::mutex> hold(lock_);
        if (full_) return;
        if (length_ + len + kFullLineLength >= kLogBufferSize) {
            // The line does not fit: the log ends saying so.
            std::snprintf(buffer_ + length_, kLogBufferSize - length_, "%s\r\n", kLogFullLine);
            length_ += kFullLineLength;
            full_ = true;
        } else {
            std::memcpy(buffer_ + length_, line, len + 1);
            length_ += len;
        }
    }
    dirty_.store(true);
    write_if_due();
}

void AppLog::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

size_t AppLog::length() const {
    std::lock_guard<std::mutex> hold(lock_);
    return length_;
}

void AppLog::copy_text(char* out, size_t size) const {
    if (!out || size == 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    size_t n = length_ < size - 1 ? length_ : size - 1;
    std::memcpy(out, buffer_, n);
    out[n] = 0;
}

void AppLog::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    length_ = 0;
    full_ = false;
    buffer_[0] = 0;
}

bool AppLog::write_file(const char* path) const {
    std::lock_guard<std::mutex> hold(lock_);
    return save_file_atomically(path, buffer_, length_);
}

uint32_t AppLog::default_clock() { return tick_count(); }

bool AppLog::write_or_report(const char* path) {
    if (!path) return false;
    std::lock_guard<std::recursive_mutex> hold(write_lock_);
    last_write_ms_ = now_ms();
    dirty_.store(false);
    // The file is written outside the text's lock: other threads keep logging meanwhile.
    std::vector<char> text(kLogBufferSize);
    copy_text(text.data(), text.size());
    const size_t length = std::strlen(text.data());
    if (save_file_atomically(path, text.data(), length)) return true;
    if (!echo_.exchange(true)) {
        // Lines already in the log: as written, with the CR LF the file would have had.
        std::fprintf(stderr, "Cannot write %s; the log follows on standard error\n", path);
        std::fwrite(text.data(), 1, length, stderr);
        std::fflush(stderr);
    }
    return false;
}

void AppLog::keep_written(const char* path) {
    {
        std::lock_guard<std::recursive_mutex> hold(write_lock_);
        keep_path_ = path;
    }
    if (!path) return;
    // A run killed in one of its writes left the temporary beside the file,
    // whether or not the file itself was ever made: the world's sweep keeps
    // only those beside an existing file, so the log clears its own.
    (void)remove_stale_temporaries(path);
    (void)write_or_report(path);
}

void AppLog::write_if_due() {
    if (!dirty_.load()) return;
    const char* path;
    {
        std::lock_guard<std::recursive_mutex> hold(write_lock_);
        path = keep_path_;
        if (!path || now_ms() - last_write_ms_ < kLogWritePeriodMs) return;
    }
    (void)write_or_report(path);
}

void log_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    app().log.vprintf(format, args);
    va_end(args);
}

void log_platform_line(const char* line) { log_printf("%s", line); }
