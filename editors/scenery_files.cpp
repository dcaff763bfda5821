// The file work of the Scenery Files window: the last entry of the user's
// object list found and taken off again, a line added to it, and typed names
// of selection files checked, every change written through a temporary file
// so that a failed save leaves the old list whole.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "editors/editors_local.h"
#include "platform/files.h"

namespace {

// Longest file name a typed name may give, with its prefix and ending.
constexpr size_t kMaxTypedName = 60;

std::string read_text(const char* path, bool& found) {
    std::vector<uint8_t> bytes;
    found = read_file(path, bytes);
    return {bytes.begin(), bytes.end()};
}

// Calls line(start, length) for each line as the list reads them: cut at a
// newline, and a longer one read in pieces of kObjectLineLength.
template <class F>
void for_each_line(const char* text, size_t size, F line) {
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n' && end - start < kObjectLineLength) ++end;
        line(start, end - start);
        start = end < size && text[end] == '\n' ? end + 1 : end;
    }
}

bool blank_line(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] != '\r' && s[i] != '\0') return false;
    return true;
}

}  // namespace

LastEntry find_last_entry(const char* text, size_t size) {
    LastEntry last;
    if (!text) return last;
    int32_t number = 0;
    for_each_line(text, size, [&](size_t start, size_t length) {
        ++number;
        if (blank_line(text + start, length)) return;
        last.line = number;
        size_t cut = 0;
        while (cut < length && text[start + cut] != ' ' && text[start + cut] != '\t' && text[start + cut] != '\r' &&
               text[start + cut] != '\0')
            ++cut;
        last.name.assign(text + start, cut);
    });
    return last;
}

std::string first_lines(const char* text, size_t size, int32_t keep) {
    std::string out;
    if (!text) return out;
    int32_t number = 0;
    for_each_line(text, size, [&](size_t start, size_t length) {
        if (++number > keep) return;
        out.append(text + start, length);
        out += '\n';
    });
    return out;
}

bool typed_object_file_name(const char* typed, std::string& out) {
    out.clear();
    if (!typed || !*typed || std::strchr(typed, ' ') || std::strchr(typed, '\t')) return false;
    std::string name = typed;
    if (name.find(".txt") == std::string::npos) name += ".txt";
    if (name.size() + 4 > kMaxTypedName || !is_safe_name(name.c_str())) return false;
    out = name;
    return true;
}

bool scenery_file_path(const char* file, std::string& out) {
    const char* scenery = scene_proxy().scenery_name;
    if (!scenery[0] || !is_safe_name(scenery) || !file) return false;
    out = std::string("scenery\\") + scenery + "\\" + file;
    return true;
}

bool append_user_objects_line(const std::string& line) {
    std::string path;
    if (!scenery_file_path("objects.txt", path)) return false;
    bool found = false;
    std::string text = read_text(path.c_str(), found);
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += line;
    text += '\n';
    return save_file_atomically(path.c_str(), text.data(), text.size());
}

bool remove_user_objects_from(int32_t line, const std::string& expected) {
    std::string path;
    if (line < 1 || !scenery_file_path("objects.txt", path)) return false;
    bool found = false;
    const std::string text = read_text(path.c_str(), found);
    if (!found) return false;
    // The list may have changed since the question: take off only the entry named.
    const LastEntry last = find_last_entry(text.data(), text.size());
    if (last.line != line || last.name != expected) {
        log_printf("Last entry of objects.txt changed: %.64s", last.name.c_str());
        return false;
    }
    const std::string kept = first_lines(text.data(), text.size(), line - 1);
    return save_file_atomically(path.c_str(), kept.data(), kept.size());
}
