// A mission script's lines as the script manager lists them.
#include <cstdio>

#include "platform/files.h"
#include "screens/script_listing_local.h"

// Reads the whole file into memory, then cuts it at each newline, filtering and trimming every
// piece before it joins the result.
std::vector<std::string> script_listing_lines(const char* path) {
    std::vector<std::string> lines;
    std::vector<uint8_t> bytes;
    if (!path || !read_file(path, bytes)) return lines;
    const std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // Steps past the newline; after a last line without one this is size + 1, which still ends
        // the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.find("//") != std::string::npos) continue;
        if (line.size() > kScriptListingLineLength) line.resize(kScriptListingLineLength);
        lines.push_back(std::move(line));
    }
    return lines;
}
