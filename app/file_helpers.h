// Small file operations the whole program uses: existence with alternative
// extensions, lookup in two folders, a random file of a pattern, text files
// for display. Paths are content paths (backslashes, any case) relative to
// the current folder.
#pragma once

#include <cstddef>

/// Most names `pick_random_file` chooses among.
inline constexpr int kRandomFileMaxNames = 1024;
/// Longest name `pick_random_file` keeps, in characters.
inline constexpr size_t kRandomFileMaxNameLength = 127;
/// Column step a TAB expands to in `read_text_file`.
inline constexpr int kTextTabWidth = 16;

/// True when the path exists and is a folder (a pattern: its first match).
[[nodiscard]] bool is_directory(const char* path);

/// True when the path exists (a pattern counts when anything matches). If not,
/// and the name has a '.', the text from its last '.' on is replaced by `alt1`
/// (e.g. ".xx") and tried, then by `alt2`; either may be null. The buffer
/// keeps the last name tried. A replacement that would not fit in `size`
/// bytes is not tried and leaves the buffer as it was.
[[nodiscard]] bool file_exists(char* path, size_t size, const char* alt1 = nullptr, const char* alt2 = nullptr);

/// `file_exists` on a char array, its size taken from the array.
template <size_t N>
[[nodiscard]] bool file_exists(char (&path)[N], const char* alt1 = nullptr, const char* alt2 = nullptr) {
    return file_exists(path, N, alt1, alt2);
}

/// Looks for "folder1\name", then "folder2\name" (either folder may be null);
/// the first that exists replaces the name in the buffer (when it fits in
/// `size` bytes). False, buffer unchanged, when neither exists.
[[nodiscard]] bool find_in_folders(char* name, size_t size, const char* folder1, const char* folder2);

/// Chooses one of the files matching the pattern in the buffer (e.g.
/// "music\\*.mp3") whose names do not contain `exclusion`, with msvc_rand,
/// among at most kRandomFileMaxNames names in name order. The buffer receives
/// the file name without its folder. False, buffer unchanged, when none is left.
[[nodiscard]] bool pick_random_file(char* pattern, size_t size, const char* exclusion);

/// Reads a text file for display into `buffer` of `len` bytes: TABs become
/// spaces to the next multiple of kTextTabWidth, CR and LF are kept, at most
/// len - 3 characters when the file does not fit; always terminated. A
/// missing file leaves the buffer empty.
void read_text_file(const char* path, char* buffer, int len);

/// Characters in the longest line of the first `len` characters of `text`
/// (up to its terminator); LF ends a line and is not counted, CR is. 0 for null.
[[nodiscard]] int longest_line_length(const char* text, int len);
