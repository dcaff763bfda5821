#include "app/d3d_app.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

void AppLog::vprintf(const char* format, va_list args) {
    // Format outside the lock; a line longer than the line buffer is cut
    // so that it still ends with CR LF.
    char line[kLogLineSize];
    int n = std::vsnprintf(line, kLogLineSize - 2, format, args);
    if (n < 0) return;
    size_t len = std::strlen(line);
    line[len++] = '\r';
    line[len++] = '\n';
    line[len] = 0;

    std::lock_guard<std::mutex> hold(lock_);
    if (length_ + len >= kLogBufferSize) return;  // a full log drops the line
    std::memcpy(buffer_ + length_, line, len + 1);
    length_ += len;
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
    buffer_[0] = 0;
}

bool AppLog::write_file(const char* path) const {
    std::lock_guard<std::mutex> hold(lock_);
    return save_file_atomically(path, buffer_, length_);
}

void log_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    app().log.vprintf(format, args);
    va_end(args);
}
