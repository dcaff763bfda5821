// The colour table: light, fog and sky colours by the colour key of the sun,
// its built-in default, its text file and the integer lookup.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "platform/checked_number.h"
#include "platform/files.h"

namespace {

// Larger colour-table files are not read: the real file is 23 short lines.
constexpr size_t kColourMapMaxBytes = 1 << 20;
// The colour keys wrap every 240 (a full turn of the sun).
constexpr int32_t kKeyTurn = 240;
// The keys the sun reaches: nadir to zenith.
constexpr int32_t kLowestKey = 0, kHighestKey = 120;
// Keys a file may give: up to two turns (rows above 120 only end a segment).
constexpr int32_t kHighestFileKey = 480;

constexpr ColourKeyRow kDefaultLight[kColourRows] = {
    {16, 32, 48, 255, 50},   {255, 127, 63, 0, 60},   {255, 255, 255, 0, 80}, {255, 255, 255, 0, 160},
    {255, 127, 63, 0, 180},  {16, 32, 48, 255, 190},  {16, 32, 48, 255, 240},
};
constexpr ColourKeyRow kDefaultFog[kColourRows] = {
    {31, 63, 95, 127, 50},    {255, 127, 0, 127, 60},   {225, 240, 255, 127, 80}, {225, 240, 255, 127, 160},
    {255, 127, 0, 127, 180},  {31, 63, 95, 127, 190},   {31, 63, 95, 127, 240},
};
constexpr ColourKeyRow kDefaultSky[kColourRows] = {
    {0, 0, 0, 255, 50},      {31, 91, 127, 255, 60},  {116, 195, 255, 80, 80}, {116, 195, 255, 80, 160},
    {31, 91, 127, 255, 180}, {0, 0, 0, 255, 190},     {0, 0, 0, 255, 240},
};

// The span of row i: from the row before it (cyclically), remainder by a turn.
int32_t row_span(const ColourKeyRow (&section)[kColourRows], int i) {
    const int p = (i + kColourRows - 1) % kColourRows;
    return static_cast<int32_t>((int64_t(section[i].key) - section[p].key) % kKeyTurn);
}

bool colour(KeyFileCursor& in, int32_t& out) {
    return sky_next_int(in, 0, 255, out, "color_map.txt colour");
}

bool read_section(KeyFileCursor& in, ColourKeyRow (&section)[kColourRows], const char* tag) {
    ColourKeyRow rows[kColourRows];
    for (ColourKeyRow& row : rows) {
        if (!colour(in, row.r) || !colour(in, row.g) || !colour(in, row.b) || !colour(in, row.a) ||
            !sky_next_int(in, 0, kHighestFileKey, row.key, "color_map.txt key") || !sky_next_tag(in, tag)) {
            return false;
        }
    }
    // A row that a sun key can select must not have a zero span: the lookup divides by it.
    int32_t highest_before = INT32_MIN;
    for (int i = 0; i < kColourRows; ++i) {
        const bool reachable =
            rows[i].key > kLowestKey && rows[i].key > highest_before && highest_before <= kHighestKey;
        if (reachable && row_span(rows, i) == 0) return false;
        if (rows[i].key > highest_before) highest_before = rows[i].key;
    }
    std::memcpy(section, rows, sizeof rows);
    return true;
}

bool read_colour(KeyFileCursor& in, int32_t (&rgb)[3], const char* tag) {
    int32_t c[3];
    if (!colour(in, c[0]) || !colour(in, c[1]) || !colour(in, c[2]) || !sky_next_tag(in, tag)) return false;
    std::memcpy(rgb, c, sizeof c);
    return true;
}

}  // namespace

bool sky_next_int(KeyFileCursor& in, int32_t lo, int32_t hi, int32_t& out, const char* what) {
    char token[kKeyFileTokenSize];
    if (!in.next_token(token)) return false;
    char* end = nullptr;
    const double v = std::strtod(token, &end);
    // A whole number only: "12.5" is not a colour.
    if (end == token || *end != 0 || v != std::trunc(v)) return false;
    return take_int_in_range(v, lo, hi, out, what);
}

bool sky_next_tag(KeyFileCursor& in, const char* tag) {
    char token[kKeyFileTokenSize];
    return in.next_token(token) && std::strcmp(token, tag) == 0;
}

void sky_default_color_map(SkyColourTable& table) {
    std::memcpy(table.light, kDefaultLight, sizeof kDefaultLight);
    std::memcpy(table.fog, kDefaultFog, sizeof kDefaultFog);
    std::memcpy(table.sky, kDefaultSky, sizeof kDefaultSky);
    table.high_fog[0] = 127, table.high_fog[1] = 165, table.high_fog[2] = 225;
    table.high_sky[0] = table.high_sky[1] = table.high_sky[2] = 0;
}

bool sky_parse_color_map(SkyColourTable& table, const char* text, size_t length) {
    KeyFileCursor in(text, length);
    return read_section(in, table.light, "[light]") && read_section(in, table.fog, "[fog]") &&
           read_section(in, table.sky, "[sky]") && read_colour(in, table.high_fog, "[high_fog]") &&
           read_colour(in, table.high_sky, "[high_sky]");
}

bool sky_read_color_map(SkyColourTable& table, const char* path) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kColourMapMaxBytes)) return false;
    return sky_parse_color_map(table, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool sky_colour_lookup(const ColourKeyRow (&section)[kColourRows], int32_t key, int32_t (&rgba)[4]) {
    int i = 0;
    while (i < kColourRows && !(key < section[i].key)) ++i;
    if (i == kColourRows) return false;
    const ColourKeyRow& row = section[i];
    const ColourKeyRow& prev = section[(i + kColourRows - 1) % kColourRows];
    const int64_t span = row_span(section, i);
    if (span == 0) return false;  // the reader rejects such tables; the defaults have none
    const int64_t along = int64_t(key) - prev.key;
    const int32_t from[4] = {prev.r, prev.g, prev.b, prev.a};
    const int32_t to[4] = {row.r, row.g, row.b, row.a};
    for (int c = 0; c < 4; ++c) {
        // 64-bit so that no file value can overflow; the quotient truncates toward zero.
        const int64_t v = from[c] + (int64_t(to[c]) - from[c]) * along / span;
        rgba[c] = static_cast<int32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return true;
}

int32_t sky_colour_key(float sun_elevation) {
    const float k = (sun_elevation / 1.57079637f + 1.0f) * 60.0f;
    if (!(k > -1.0e6f && k < 1.0e6f)) return 0;
    return static_cast<int32_t>(k);
}
