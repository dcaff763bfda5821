// The situation file's text form, shared by its writer and reader: one
// entry a line, "<value>\t[<key>]", positions with six decimals and other
// reals as a C++ stream prints them by default, in the C locale both ways.
#pragma once

#include <string>

/// Appends "<value>\t<key>\n" with the value as "%f" (positions).
void situation_put_position(std::string& out, float value, const char* key);
/// Appends "<value>\t<key>\n" with six significant digits, the shorter of fixed and exponent form.
void situation_put_real(std::string& out, float value, const char* key);
/// Appends "<value>\t<key>\n" with a decimal integer.
void situation_put_int(std::string& out, long value, const char* key);
/// Appends "<text>\t<key>\n".
void situation_put_word(std::string& out, const char* text, const char* key);
/// The whole file of the running world, ending with the description as given.
std::string situation_text(const char* description);
