// The older scenery's sound list (radio.txt) and tile object files
// (p001.def to p200.def placed by the index bitmap obj.bmp), as lines of the
// land's object list.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "editors/editors_local.h"
#include "platform/files.h"

namespace {

// Longest line of radio.txt taken, in characters.
constexpr size_t kSoundLineLength = 259;

// The stream's default real output: six significant digits, the shorter form.
std::string real(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One line of at most `limit` characters from `p`, the rest of a longer one dropped.
bool next_line(const char*& p, const char* end, std::string& line, size_t limit) {
    if (p >= end) return false;
    const char* start = p;
    while (p < end && *p != '\n') ++p;
    line.assign(start, std::min(size_t(p - start), limit));
    if (p < end) ++p;
    return true;
}

bool contains_lower(const std::string& s, const char* part) {
    std::string l = s;
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return l.find(part) != std::string::npos;
}

}  // namespace

std::string convert_sound_list(const char* text, size_t size) {
    std::string out, numbers, name_line;
    const char* p = text;
    const char* end = text + size;
    int refused = 0;
    while (next_line(p, end, numbers, kSoundLineLength) && next_line(p, end, name_line, kSoundLineLength)) {
        double f[8];
        const char* q = numbers.c_str();
        bool complete = true;
        for (double& v : f) {
            char* stop = nullptr;
            v = std::strtod(q, &stop);
            if (stop == q || !std::isfinite(v)) complete = false;
            q = stop;
        }
        size_t n = 0;
        while (n < name_line.size() && uint8_t(name_line[n]) >= 32) ++n;
        const std::string name = name_line.substr(0, n);
        if (!contains_lower(name, ".wav")) continue;
        // The name becomes a path of the scenery's sounds.
        if (!complete || !is_safe_name(name.c_str())) {
            if (refused++ < 5) log_printf("radio.txt: sound %.60s refused (numbers or name)", name.c_str());
            continue;
        }
        out += name + "\t" + real(f[0]) + "\t" + real(f[1]) + "\t0\t0\t" + real(f[6]) + "\t" + real(f[6]) + "\t" +
               real(f[6]) + "\n";
    }
    return out;
}

bool parse_tile_file(const char* text, size_t size, std::vector<TileEntry>& out, size_t& budget) {
    std::string s(text, size);
    const char* p = s.c_str();
    char* stop = nullptr;
    const long n = std::strtol(p, &stop, 10);
    if (stop == p || n < 0) return false;
    p = stop;
    for (long i = 0; i < n && budget > 0; ++i) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        const char* word = p;
        while (*p && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        if (p == word) return false;
        TileEntry e;
        e.name.assign(word, std::min<size_t>(size_t(p - word), 31));
        for (float& v : e.v) {
            v = std::strtof(p, &stop);
            if (stop == p || !std::isfinite(v)) return false;
            p = stop;
        }
        out.push_back(e);
        --budget;
    }
    return true;
}
