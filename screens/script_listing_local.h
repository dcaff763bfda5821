// A mission script's lines as the script manager lists them.
#pragma once

#include <string>
#include <vector>

/// Characters of a listed line at most.
inline constexpr size_t kScriptListingLineLength = 255;

/// The lines of a script file (content path) without empty lines and lines
/// holding "//", each cut to kScriptListingLineLength; none when the file
/// cannot be read.
std::vector<std::string> script_listing_lines(const char* path);
