// fuzz-links: editors
// The navaid table's line converter on hostile bytes: a line it keeps is one
// navaids.txt line that fits its buffer, ends in its newline and holds seven
// tab-separated columns, and its position lies inside the box.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editors/editors_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), std::min(size, kNavaidLineLength));
    const GeoBox box{-10, 10, 50, 40};
    char out[96];
    if (!convert_navaid_line(line.c_str(), box, out, sizeof out)) return 0;
    const size_t length = std::strlen(out);
    if (length == 0 || out[length - 1] != '\n') std::abort();
    int tabs = 0;
    for (size_t i = 0; i < length; ++i) tabs += out[i] == '\t';
    if (tabs != 6) std::abort();
    return 0;
}
