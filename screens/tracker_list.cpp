// The tracker's list: the text after "<pre>", one session a line, fields
// split at tabs.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "screens/tracker_list_local.h"

namespace {

// Copies a field, cut to fit, always terminated.
void copy_field(std::string_view field, char* out, size_t size) {
    const size_t n = std::min(field.size(), size - 1);
    if (n > 0) std::memcpy(out, field.data(), n);  // a missing field's view has no data
    out[n] = '\0';
}

// The session's name with each "%20" read as a blank, cut to fit.
void copy_name(std::string_view field, char* out, size_t size) {
    size_t n = 0;
    for (size_t i = 0; i < field.size() && n + 1 < size; ++i) {
        if (field.compare(i, 3, "%20") == 0) {
            out[n++] = ' ';
            i += 2;
        } else {
            out[n++] = field[i];
        }
    }
    out[n] = '\0';
}

}  // namespace

int tracker_parse(const char* reply, size_t length, TrackerSession* out, int capacity) {
    if (!reply || !out || capacity <= 0) return 0;
    const std::string_view text(reply, strnlen(reply, length));
    const size_t pre = text.find("<pre>");
    if (pre == std::string_view::npos) return 0;
    int count = 0, lines = 0;
    size_t at = pre + 5;
    while (at < text.size() && count < capacity && lines < 255) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view whole = text.substr(at, end - at);
        at = end + 1;
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
        if (whole.empty()) continue;
        // The list ends at markup anywhere on a line, not only within the part whose fields are read.
        if (whole.find('<') != std::string_view::npos) break;
        const std::string_view line = whole.substr(0, 254);
        ++lines;
        std::string_view fields[16];
        int n = 0;
        for (size_t f = 0; n < 16;) {
            const size_t tab = line.find('\t', f);
            fields[n++] = line.substr(f, tab == std::string_view::npos ? std::string_view::npos : tab - f);
            if (tab == std::string_view::npos) break;
            f = tab + 1;
        }
        TrackerSession& s = out[count++];
        copy_field(fields[3], s.hour, sizeof s.hour);
        copy_field(fields[4], s.minute, sizeof s.minute);
        copy_field(fields[5], s.address, sizeof s.address);
        copy_field(fields[7], s.note, sizeof s.note);
        copy_name(fields[8], s.name, sizeof s.name);
        copy_field(fields[9], s.port, sizeof s.port);
    }
    return count;
}
