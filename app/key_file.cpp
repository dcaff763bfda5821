/*
 * Splits text into lines, tokens, bracketed keys and checked numbers, and puts edited words back
 * into a line. Line and token reading share one cursor position, so a caller can mix them:
 * rewind_line goes back to the start of the current line, and skip_rest_of_line steps over the
 * line end that a token leaves unread. The free functions keep no state, and the number parsers
 * write their output only on success.
 */
#include "app/key_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool finite_float(double v, float& out) {
    const float f = static_cast<float>(v);
    if (!std::isfinite(v) || !std::isfinite(f)) return false;
    out = f;
    return true;
}

}  // namespace

void KeyFileCursor::next_line(char (&out)[kKeyFileLineSize]) {
    size_t end = pos_;
    while (end < size_ && text_[end] != '\n') ++end;
    size_t stop = end;
    if (stop > pos_ && text_[stop - 1] == '\r') --stop;
    const size_t n = std::min<size_t>(stop - pos_, kKeyFileLineLength);
    std::memcpy(out, text_ + pos_, n);
    out[n] = '\0';
    pos_ = end < size_ ? end + 1 : end;
    // The start now marks the following line, so a rewind straight after this call does not return
    // to the line just read.
    line_start_ = pos_;
    ++line_;
}

bool KeyFileCursor::next_token(char (&out)[kKeyFileTokenSize]) {
    while (pos_ < size_ && is_space(text_[pos_])) {
        // Line ends are counted only in the white space before a token; the one after it stays
        // unread, so rewind_line still finds the token's line.
        if (text_[pos_++] == '\n') {
            ++line_;
            line_start_ = pos_;
        }
    }
    size_t n = 0;
    while (pos_ < size_ && !is_space(text_[pos_])) {
        // 31 characters fit; at the 32nd the cursor stops inside the token and out is left without
        // a terminator, so it must not be read as text.
        if (n + 1 >= sizeof out) return false;
        out[n++] = text_[pos_++];
    }
    out[n] = '\0';
    return n > 0;
}

void KeyFileCursor::skip_rest_of_line() {
    while (pos_ < size_ && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
    if (pos_ < size_ && text_[pos_] == '\n') {
        ++pos_;
        ++line_;
        line_start_ = pos_;
    }
}

bool key_file_comment(const char* line) { return std::strstr(line, "//") != nullptr; }

bool key_file_number(const char* text, float& out, double limit) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || std::fabs(v) > limit) return false;
    return finite_float(v, out);
}

bool key_file_raw_number(const char* text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return false;
    out = v;
    return true;
}

bool key_file_number_token(const char* token, float& out) {
    char* end = nullptr;
    const double v = std::strtod(token, &end);
    if (end == token || *end != '\0') return false;
    return finite_float(v, out);
}

bool key_file_u16_token(const char* token, uint16_t& out) {
    if (!token[0]) return false;
    unsigned long v = 0;
    for (const char* p = token; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<unsigned long>(*p - '0');
        // Tested after each digit, so v never exceeds 655359 and cannot wrap on a long token.
        if (v > 0xFFFF) return false;
    }
    out = static_cast<uint16_t>(v);
    return true;
}

bool key_file_key(const char* line, char* out, size_t size, const char** at) {
    const char* open = std::strchr(line, '[');
    if (!open || size == 0) return false;
    const char* close = std::strchr(open, ']');
    if (!close) return false;
    const size_t n = std::min(static_cast<size_t>(close - open) + 1, size - 1);
    std::memcpy(out, open, n);
    out[n] = '\0';
    if (at) *at = open;
    return true;
}

bool key_file_two_words(const char* line, char* first, char* second, size_t size) {
    char* out[2] = {first, second};
    const char* p = line;
    for (char* word : out) {
        while (*p && is_space(*p)) ++p;
        if (!*p) return false;
        size_t n = 0;
        // Runs to the end of the word even once it is cut, so the second word starts in the right
        // place.
        for (; *p && !is_space(*p); ++p)
            if (n + 1 < size) word[n++] = *p;
        word[n] = '\0';
    }
    return true;
}

int32_t key_file_int(float value) {
    if (value >= 2147483520.0f) return INT32_MAX;  // largest float below 2^31
    if (value <= -2147483648.0f) return INT32_MIN;
    // NaN fails both range tests and is caught here, because casting it to an integer is
    // undefined.
    if (!(value == value)) return 0;
    return static_cast<int32_t>(value);
}

std::string key_file_replace_words(std::string_view line, std::span<const std::string> words) {
    std::string out;
    size_t at = 0;
    for (const std::string& word : words) {
        // The previous word's end is kept in at, so separators are copied unchanged: words "" and
        // "5" turn "1 2 [k]" into "1 5 [k]".
        size_t start = at;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        size_t end = start;
        while (end < line.size() && !is_space(line[end])) ++end;
        out.append(line.substr(at, start - at));
        if (word.empty()) out.append(line.substr(start, end - start));
        else out += word;
        at = end;
    }
    out.append(line.substr(at));
    return out;
}
