// The reader of the positional vehicle files: words separated by white space,
// numbers each followed by one label word, with the failure rule of a stream.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vehicle/vehicle_local.h"

// On success start points into the text itself, with no terminator, so only length bounds the
// word. Running out of text returns false without setting failed_; that is left to the callers.
bool WordStream::next(const char*& start, size_t& length) {
    while (pos_ < end_ && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ >= end_) return false;
    const size_t from = pos_;
    while (pos_ < end_ && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    start = text_ + from;
    length = pos_ - from;
    return true;
}

bool WordStream::word(char* out, size_t size) {
    if (size) out[0] = 0;
    const char* start;
    size_t length;
    if (failed_ || !next(start, length)) {
        failed_ = true;
        return false;
    }
    // A word too long for out is cut but still consumed whole: a size of 8 keeps 7 characters.
    if (size) std::snprintf(out, size, "%.*s", static_cast<int>(length < size ? length : size - 1), start);
    return true;
}

float WordStream::bare_number() {
    const char* start;
    size_t length;
    if (failed_ || !next(start, length)) {
        failed_ = true;
        return 0.0f;
    }
    char buffer[64];
    if (length >= sizeof(buffer)) {
        failed_ = true;
        return 0.0f;
    }
    std::memcpy(buffer, start, length);
    buffer[length] = 0;
    char* after = nullptr;
    const double value = std::strtod(buffer, &after);
    // The whole word must be a finite number within the limit, so "12abc" fails, and so does
    // "inf".
    if (after == buffer || *after != 0 || !std::isfinite(value) || std::fabs(value) > kPositionalNumberLimit) {
        failed_ = true;
        return 0.0f;
    }
    return static_cast<float>(value);
}

float WordStream::number() {
    const float value = bare_number();
    const char* start;
    size_t length;
    // The result is not looked at, so a text may end right after its last number without failing.
    if (!failed_) (void)next(start, length);  // the label, read and dropped
    return value;
}

int32_t WordStream::count(int32_t lo, int32_t hi) {
    // A failed read gives 0, which is then clamped: count(1, 9) returns 1, and only failed_ tells
    // the difference. The clamping comes before the cast because converting a float beyond the
    // int32_t range is undefined.
    const float value = std::trunc(number());
    if (value < static_cast<float>(lo)) return lo;
    if (value > static_cast<float>(hi)) return hi;
    return static_cast<int32_t>(value);
}
