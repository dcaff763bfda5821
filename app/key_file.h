// The reader of "value [key]" files: the settings file, a vehicle's
// vehicle.cfg, element and component files, and the scenery, sky, panel and
// screen files. Each line holds a value and a key in square brackets; a
// file's own table says what each key means. This reader gives those tables
// their lines, words, keys and numbers, bounded and finite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// Longest line taken, in characters; the rest of a longer line is skipped.
inline constexpr int kKeyFileLineLength = 255;
/// Room for one line with its terminator.
inline constexpr int kKeyFileLineSize = kKeyFileLineLength + 1;
/// Room for one white-space separated token with its terminator.
inline constexpr int kKeyFileTokenSize = 32;

/// Walks a file's bytes line by line, or token by token through a block of numbers.
class KeyFileCursor {
public:
    KeyFileCursor(const char* text, size_t size) : text_(size ? text : ""), size_(text ? size : 0) {}

    bool at_end() const { return pos_ >= size_; }
    /// Line ends passed so far (the number of the line last read, from 1).
    int line_number() const { return line_; }
    /// The next line without its line end (a CR before it is dropped), cut at
    /// kKeyFileLineLength characters.
    void next_line(char (&out)[kKeyFileLineSize]);
    /// The next token separated by white space (line ends included); false at
    /// the end of the text or for a token that does not fit.
    bool next_token(char (&out)[kKeyFileTokenSize]);
    /// After the last token of a block, the rest of its line when it is empty.
    void skip_rest_of_line();
    /// Back to the start of the line the cursor is in, to read it again as a line.
    void rewind_line() { pos_ = line_start_; }

private:
    const char* text_;
    size_t size_;
    size_t pos_ = 0;
    size_t line_start_ = 0;
    int line_ = 0;
};

/// A line that holds "//" is a comment in the vehicle files.
bool key_file_comment(const char* line);
/// A finite number at the start of the text (leading white space allowed)
/// whose magnitude is at most `limit`.
[[nodiscard]] bool key_file_number(const char* text, float& out, double limit = 3.4e38);
/// The number at the start of the text (leading white space allowed) as it
/// is written, out of range or not finite as it may be: the caller's range
/// check (platform/checked_number.h) judges it. False when the text does not
/// start with a number.
[[nodiscard]] bool key_file_raw_number(const char* text, double& out);
/// The whole token as a finite number.
[[nodiscard]] bool key_file_number_token(const char* token, float& out);
/// The whole token as an unsigned 16-bit number.
[[nodiscard]] bool key_file_u16_token(const char* token, uint16_t& out);
/// The first key of the line, "[" to the next "]" both included, cut to fit
/// `size`; `at` (when given) points at its "[" in the line. False without one.
bool key_file_key(const char* line, char* out, size_t size, const char** at = nullptr);
/// The line's first two white-space separated words, each cut to fit `size`.
/// False when the line holds fewer than two.
bool key_file_two_words(const char* line, char* first, char* second, size_t size);
/// A float read from a file as a whole number: truncated toward zero, kept in the int32 range.
int32_t key_file_int(float value);
/// The line with some of its words written anew, as an editor saves a line it
/// read: word i (words are separated by blanks and tabs) becomes `words[i]`
/// where that is not empty; the separators, the other words and whatever
/// follows the last word given (line end included) stay as they were.
std::string key_file_replace_words(std::string_view line, std::span<const std::string> words);
