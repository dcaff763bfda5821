#include "help_content.h"

#include <cstdio>
#include <string>

#include "content_file.h"
#include "platform/resources.h"

namespace {

// The keys window's text resource.
constexpr int kKeysText = 176;

}  // namespace

bool write_help_content(const char* world) {
    const ResourceBytes keys = find_resource("TEXT", kKeysText);
    if (!keys.data) {
        std::fprintf(stderr, "make_content: no keys text to write the help index from\n");
        return false;
    }
    // The text keeps its lines and columns in a preformatted block; its
    // bytes are the game's own code page.
    std::string page =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n<title>Keys and controls</title>\n"
        "</head>\n<body>\n<h1>Keys and controls</h1>\n<pre>\n";
    for (size_t i = 0; i < keys.size && keys.data[i] != 0; ++i) {
        const char c = char(keys.data[i]);
        if (c == '&') page += "&amp;";
        else if (c == '<') page += "&lt;";
        else if (c == '>') page += "&gt;";
        else if (c != '\r') page += c;
    }
    page += "</pre>\n</body>\n</html>\n";
    return write_content_bytes(content_path(world, "help\\index.htm"), page.data(), page.size());
}
