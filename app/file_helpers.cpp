/*
 * Answers questions about files through the platform layer and lays text out for display. The
 * lookups that find a name write it back into the caller's buffer, after checking that it fits
 * with its terminator. Text loading expands TABs into the buffer, and the line measure works on
 * such text. No state is kept between calls.
 */
#include "app/file_helpers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/random.h"

bool is_directory(const char* path) {
    if (!path || !*path) return false;
    std::vector<FolderEntry> entries;
    // Reading entries[0] relies on list_folder returning true only when it found at least one
    // entry.
    if (std::strpbrk(path, "*?")) return list_folder(path, entries) && entries[0].is_folder;
    return is_folder(path);
}

namespace {

// Replaces the text from the last '.' on by `ext` when it fits; false when
// there is no '.' or no room (the buffer is then unchanged).
bool replace_extension(char* path, size_t size, const char* ext) {
    char* dot = std::strrchr(path, '.');
    if (!dot) return false;
    size_t keep = size_t(dot - path);
    size_t ext_len = std::strlen(ext);
    if (keep + ext_len + 1 > size) return false;
    std::memcpy(dot, ext, ext_len + 1);
    return true;
}

}  // namespace

bool file_exists(char* path, size_t size, const char* alt1, const char* alt2) {
    if (!path || size == 0 || !*path) return false;
    if (path_exists(path)) return true;
    if (alt1 && replace_extension(path, size, alt1) && path_exists(path)) return true;
    // When alt1 was written, the last '.' is now the one it brought, so alt2 replaces alt1: a.bmp
    // becomes a.dds, then a.tga.
    if (alt2 && replace_extension(path, size, alt2)) return path_exists(path);
    return false;
}

bool find_in_folders(char* name, size_t size, const char* folder1, const char* folder2) {
    if (!name || size == 0) return false;
    for (const char* folder : {folder1, folder2}) {
        if (!folder) continue;
        // Built apart from the buffer, because name is still needed unchanged for the second
        // folder.
        std::string candidate = std::string(folder) + "\\" + name;
        if (candidate.size() + 1 <= size && path_exists(candidate.c_str())) {
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return true;
        }
    }
    return false;
}

bool pick_random_file(char* pattern, size_t size, const char* exclusion) {
    if (!pattern || size == 0 || !*pattern) return false;
    std::vector<FolderEntry> entries;
    if (!list_folder(pattern, entries, ListKind::files)) return false;
    // These point into entries, which must not change until the chosen name has been copied out.
    std::vector<const std::string*> names;
    for (const FolderEntry& e : entries) {
        // The cap counts names kept, so entries skipped below do not use it up.
        if (names.size() >= size_t(kRandomFileMaxNames)) break;
        if (e.name.size() > kRandomFileMaxNameLength) continue;
        if (exclusion && *exclusion && e.name.find(exclusion) != std::string::npos) continue;
        names.push_back(&e.name);
    }
    // Also keeps the modulo below from dividing by zero.
    if (names.empty()) return false;
    const std::string& chosen = *names[size_t(msvc_rand()) % names.size()];
    if (chosen.size() + 1 > size) return false;
    std::memcpy(pattern, chosen.c_str(), chosen.size() + 1);
    return true;
}

void read_text_file(const char* path, char* buffer, int len) {
    if (!buffer || len <= 0) return;
    std::memset(buffer, 0, size_t(len));
    if (len < 3) return;
    std::vector<uint8_t> data;
    if (!path || !read_file(path, data)) return;
    // With len 10 the limit is 8: a file of 8 characters fits whole, a longer one is cut to 7.
    int limit = len - 2;
    int pos = 0, column = 0;
    size_t i = 0;
    for (; i < data.size() && pos < limit; ++i) {
        char c = char(data[i]);
        if (c == '\r' || c == '\n') {
            buffer[pos++] = c;
            column = 0;
        } else if (c == '\t') {
            // At column 5 this writes 11 spaces and stops at column 16, or earlier when the buffer
            // is full.
            while (column % kTextTabWidth != 0 && pos < limit) {
                buffer[pos++] = ' ';
                ++column;
            }
            // A TAB at a tab stop adds nothing; elsewhere it has moved to the next stop.
            if (column % kTextTabWidth != 0) column = (column / kTextTabWidth + 1) * kTextTabWidth;
        } else {
            buffer[pos++] = c;
            ++column;
        }
    }
    // Cut short: the terminator takes the place of the last character kept.
    if (i < data.size() && pos > 0) --pos;
    buffer[pos] = 0;
}

int longest_line_length(const char* text, int len) {
    if (!text) return 0;
    int longest = 0, current = 0;
    for (int i = 0; i < len && text[i]; ++i) {
        if (text[i] == '\n') {
            if (current > longest) longest = current;
            current = 0;
        } else {
            ++current;
        }
    }
    // The last line may have no LF, so it is compared here: "ab\r\nabcd" gives 3 for the first
    // line, then 4.
    return current > longest ? current : longest;
}
