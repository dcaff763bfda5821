// Lenient reading of the scenery text files, the camera's pose from the hub
// and paths inside the scenery folder.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/scene_proxy.h"
#include "platform/files.h"
#include "terrain/terrain_local.h"

namespace {

// Walks a text buffer by word or by line, clamps parsed numbers to their integer range, reads the
// camera's pose and joins scenery paths. Word and line reads advance the same p, so they can be
// mixed: after next_word the rest of that line stays unread until next_line or skip_line.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Largest text file of a scenery the readers take, bytes.
constexpr size_t kMaxSceneryTextFile = size_t{16} << 20;

}  // namespace

bool TextCursor::next_word(char* word, size_t size) {
    while (p < end && is_space(*p)) ++p;
    if (p >= end) return false;
    size_t n = 0;
    while (p < end && !is_space(*p)) {
        // A long word is cut to size - 1 characters but consumed whole, so its tail never reads as
        // another word: size 4 turns "runway" into "run".
        if (n + 1 < size) word[n++] = *p;
        ++p;
    }
    if (size) word[n] = '\0';
    return true;
}

bool TextCursor::next_line(const char*& line, size_t& length) {
    if (p >= end) return false;
    line = p;
    while (p < end && *p != '\n') ++p;
    length = size_t(p - line);
    // Drops the CR of a CRLF ending; an empty line still returns true, with length 0.
    if (length && line[length - 1] == '\r') --length;
    if (p < end) ++p;
    return true;
}

void TextCursor::skip_line() {
    while (p < end && *p != '\n') ++p;
    if (p < end) ++p;
}

// Text without leading digits gives 0, and trailing text is ignored: "12abc" gives 12.
int32_t leading_int(const char* text) {
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

int16_t truncate_to_int16(float value) {
    if (!(value > -32768.0f)) return -32768;  // also NaN
    if (value > 32767.0f) return 32767;
    return int16_t(value);
}

Vec3 camera_position(const SceneProxy& proxy) {
    if (!proxy.camera_world) return {};
    const Matrix& m = *proxy.camera_world;
    return {m._41, m._42, m._43};
}

Vec3 camera_forward(const SceneProxy& proxy) {
    if (!proxy.camera_world) return {0, 0, 1};
    const Matrix& m = *proxy.camera_world;
    // The matrix's third row, not normalised here.
    return {m._31, m._32, m._33};
}

bool scenery_path(char* out, size_t size, const char* folder, const char* file) {
    const int n = std::snprintf(out, size, "scenery\\%s\\%s", folder, file);
    // snprintf returns the full length needed, so n >= size means the path was cut.
    return n > 0 && size_t(n) < size;
}

bool current_scenery_path(char* out, size_t size, const char* file) {
    return scenery_path(out, size, scene_proxy().scenery_name, file);
}

bool read_text_file(const char* path, std::string& out) {
    std::vector<uint8_t> bytes;
    out.clear();
    if (!read_file(path, bytes, kMaxSceneryTextFile)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}
