#include "platform/resources.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/resources_local.h"

namespace {

// The string table file: one "<number> <text>" line per string (a tab or a
// space after the number); blank lines and lines starting with '#' are skipped.
// Scanned on each call: the program asks for a handful of strings.
bool find_string(int id, const char** text, size_t* length) {
    ResourceBytes table = find_resource("STRINGS", 0);
    if (!table.data) return false;
    const char* p = reinterpret_cast<const char*>(table.data);
    const char* end = p + table.size;
    while (p < end) {
        const char* line_end = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!line_end) line_end = end;
        const char* q = p;
        int n = 0;
        bool digits = false;
        while (q < line_end && *q >= '0' && *q <= '9' && n < 1000000) {
            n = n * 10 + (*q++ - '0');
            digits = true;
        }
        if (digits && n == id && q < line_end && (*q == ' ' || *q == '\t')) {
            ++q;
            const char* e = line_end;
            if (e > q && e[-1] == '\r') --e;
            *text = q;
            *length = size_t(e - q);
            return true;
        }
        p = line_end + 1;
    }
    return false;
}

}  // namespace

ResourceBytes find_resource(const char* type, int id) {
    ResourceBytes out;
    if (!type) return out;
    for (size_t i = 0; i < kResourceCount; ++i) {
        const ResourceEntry& e = kResourceTable[i];
        if (e.id == id && strcasecmp(e.type, type) == 0) {
            out.data = e.begin;
            out.size = size_t(e.end - e.begin);
            return out;
        }
    }
    return out;
}

int load_resource_string(int id, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    const char* text = nullptr;
    size_t length = 0;
    if (!find_string(id, &text, &length)) return 0;
    if (length > size_t(size - 1)) length = size_t(size - 1);
    std::memcpy(buf, text, length);
    buf[length] = 0;
    return int(length);
}
