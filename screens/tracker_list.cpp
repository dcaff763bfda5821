// The tracker's list: the text after "<pre>", one session a line, fields
// split at tabs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "screens/tracker_list_local.h"

namespace {

void copy_field(const std::string& field, char* out, size_t size) { std::snprintf(out, size, "%s", field.c_str()); }

std::string blanks_for_escapes(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

int tracker_parse(const char* reply, size_t length, TrackerSession* out, int capacity) {
    if (!reply || !out || capacity <= 0) return 0;
    const std::string text(reply, strnlen(reply, length));
    const size_t pre = text.find("<pre>");
    if (pre == std::string::npos) return 0;
    int count = 0, lines = 0;
    size_t at = pre + 5;
    while (at < text.size() && count < capacity && lines < 255) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, std::min<size_t>(end - at, 254));
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.find('<') != std::string::npos) break;
        ++lines;
        std::string fields[16];
        int n = 0;
        for (size_t f = 0; n < 16;) {
            const size_t tab = line.find('\t', f);
            fields[n++] = line.substr(f, tab == std::string::npos ? std::string::npos : tab - f);
            if (tab == std::string::npos) break;
            f = tab + 1;
        }
        TrackerSession& s = out[count++];
        copy_field(fields[3], s.hour, sizeof s.hour);
        copy_field(fields[4], s.minute, sizeof s.minute);
        copy_field(fields[5], s.address, sizeof s.address);
        copy_field(fields[7], s.note, sizeof s.note);
        copy_field(blanks_for_escapes(fields[8]), s.name, sizeof s.name);
        copy_field(fields[9], s.port, sizeof s.port);
    }
    return count;
}

