// The older scenery's terrain: an 8-bit height bitmap (and an optional depth
// bitmap) described by scenery.cfg or scenery.ini, resampled into the land's
// elevation pair map.hdr and map.bin.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "editors/editors_local.h"
#include "platform/files.h"
#include "platform/math3d.h"

namespace {

// Turns a described 8-bit height bitmap into a grid of 16-bit heights with a text header.
// parse_scenery_description() must succeed first: it fills the ImportContext with cell size,
// vertical scale, origin and degrees per cell, on which elevation_rows() and
// write_scenery_elevation() rely. The latter reads the bitmaps through read_bmp_rows() into a 1024
// by 1024 buffer, scales them to heights, interpolates four columns per cell and saves the pair.
// Failures return false, and most are logged.
constexpr double kMetresPerDegree = 111120;

// Little-endian fields of the bitmap headers.
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Six values of a description file: every other word, the key words between skipped.
bool six_values(const char* text, size_t size, double (&v)[6]) {
    // The copy supplies the terminator that strtod needs. In "30 cell 4 ratio" the values are 30
    // and 4; in a bare "10 20 30" the 20 would be skipped as if it were a key word.
    std::string s(text, size);
    const char* p = s.c_str();
    for (double& value : v) {
        char* end = nullptr;
        value = std::strtod(p, &end);
        // No number at this place, which includes the end of the text.
        if (end == p) return false;
        p = end;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        while (*p && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;  // the key word
    }
    return true;
}

std::string header_line(const char* label, const std::string& value) {
    // Room for a value of 69 characters: 23 for the label, 2 for "= ", the value, the newline and
    // the terminator make 96.
    char line[96];
    std::snprintf(line, sizeof line, "%-23s= %s\n", label, value.c_str());
    return line;
}

// The stream's default real output: six significant digits, the shorter form.
std::string real(double v) {
    // 1234567 becomes 1.23457e+06 and -122.34567 becomes -122.346, so the header's bounds are
    // rounded while GridBounds keeps the float values.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// Fills c step by step, so after a false return it may be half set and must not be used.
bool parse_scenery_description(const char* text, size_t size, bool cfg_format, ImportContext& c) {
    double v[6];
    if (!six_values(text, size, v)) {
        log_printf("Scenery %s: the description file has fewer than six values", c.name);
        return false;
    }
    c.cfg_format = cfg_format;
    if (cfg_format) {
        // This format gives the cell size directly. The other one gives a coarser spacing and a
        // ratio: 120 with a ratio of 4 makes cells of 30.
        c.ratio = 1, c.cell = float(v[2]), c.vertical_scale = float(v[3]);
    } else {
        // Written as a negated range so that NaN, which strtod accepts, is refused too. It also
        // keeps the division below from a zero ratio.
        if (!(v[1] >= 1 && v[1] <= 1024)) {
            log_printf("Scenery %s: grid ratio %g refused", c.name, v[1]);
            return false;
        }
        c.ratio = int(v[1]), c.cell = float(v[0] / c.ratio), c.vertical_scale = float(v[2]);
    }
    c.lon0 = float(v[4]), c.lat0 = float(v[5]);
    if (!std::isfinite(c.cell) || c.cell <= 0 || !std::isfinite(c.vertical_scale) || !std::isfinite(c.lon0) ||
        !std::isfinite(c.lat0)) {
        log_printf("Scenery %s: cell, vertical scale or origin is no usable number", c.name);
        return false;
    }
    // A cell of 30 m is about 0.00027 degrees, and the whole grid of 1024 cells about 0.276.
    c.dlat = float(c.cell / kMetresPerDegree);
    // Latitude at the middle of the grid. lat0 has the opposite sign to the bounds written later,
    // which does not matter here, as fabs and cos ignore the sign.
    const double mid = c.lat0 + 512.0 * c.dlat;
    // The 89 degree limit keeps the cosine below well away from 0. The 45 degree limit on the
    // grid's height allows cells of up to about 4883 m.
    if (!(std::fabs(mid) <= 89) || !(std::fabs(c.lat0) <= 89) || std::fabs(c.lon0) > 360 || 1024.0 * c.dlat > 45) {
        log_printf("Scenery %s: latitude %g is beyond 89 degrees or the grid too large", c.name, mid);
        return false;
    }
    // Makes a cell as wide as it is high in metres at the middle latitude: at 60 degrees dlon is
    // twice dlat.
    c.dlon = float(c.dlat / std::cos(mid / kDegreesPerRadian));
    return true;
}

// Writes rows in file order, 1024 bytes apart whatever the width, so the buffer needs up to 1024 *
// 1024 bytes. Bytes beyond the bitmap's width and height are left alone, and callers clear them
// beforehand. On failure nothing is written.
bool read_bmp_rows(const char* path, uint8_t* buffer, int* width_out, int* height_out) {
    std::vector<uint8_t> file;
    if (!read_file(path, file, size_t{8} << 20)) return false;
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        log_printf("%s is no bitmap", path);
        return false;
    }
    const uint32_t offset = u32(&file[10]);
    const int32_t width = int32_t(u32(&file[18])), height = int32_t(u32(&file[22]));
    const uint16_t bits = u16(&file[28]);
    const uint32_t compression = u32(&file[30]);
    // A negative height, which marks a bitmap stored from the top down, is refused as well.
    if (bits != 8 || compression != 0 || width < 1 || width > 1024 || height < 1 || height > 1024) {
        log_printf("%s: not an uncompressed 8-bit bitmap of 1 to 1024 pixels each way", path);
        return false;
    }
    // Rows are read from one byte past the pixel data's start, as the older
    // game did: the last row of a bitmap whose pixels end at the file's end
    // runs one byte past it, and that byte reads as 0.
    const uint64_t end = uint64_t(offset) + uint64_t(height) * uint64_t(width);
    // The sum is made in 64 bits, as a 32-bit offset plus up to 1024 * 1024 could wrap and pass
    // this test.
    if (end > file.size()) {
        log_printf("%s is cut short", path);
        return false;
    }
    for (int i = 0; i < height; ++i) {
        const size_t from = size_t(offset) + size_t(i) * size_t(width) + 1;
        // With pixels from 1078 to the end of a 1049654-byte file, 1024 each way, the last row
        // starts at 1048631 and has 1023 bytes left. The inner min keeps the subtraction from
        // going below zero.
        const size_t n = std::min(size_t(width), file.size() - std::min(from, file.size()));
        uint8_t* row = buffer + size_t(i) * 1024;
        // With a width of 1 the last row can start right at the file's end; n is then 0 and
        // file[from] must not be touched.
        if (n > 0) std::memcpy(row, &file[from], n);
        std::memset(row + n, 0, size_t(width) - n);
    }
    if (width_out) *width_out = width;
    if (height_out) *height_out = height;
    return true;
}

// Gives rows and columns the same step in degrees, a quarter of dlon. The count is 4096 at the
// equator and about 2048 at 60 degrees; at the 89 degree limit it is still 71.
int elevation_rows(const ImportContext& c) {
    return int(4 * 1024 * std::cos((c.lat0 + 512.0 * c.dlat) / kDegreesPerRadian));
}

bool write_scenery_elevation(const ImportContext& c, float sea_floor, GridBounds& bounds) {
    const std::string folder = std::string("scenery\\") + c.name + "\\";
    std::vector<uint8_t> pixels(1024 * 1024, 0);
    std::vector<float> h(1025 * 1025, 0.0f);
    const std::string height_map = folder + (c.cfg_format ? "map.bmp" : "dtm.bmp");
    // Without its heights the scenery would be imported as flat land: refused,
    // the old files left where they are.
    if (!read_bmp_rows(height_map.c_str(), pixels.data())) {
        log_printf("Scenery %s: the height bitmap %s could not be read, not imported", c.name, height_map.c_str());
        return false;
    }
    // Pixel 0 stands for sea and gets sea_floor; a pixel of 10 at a scale of 4 becomes 40.
    for (size_t p = 0; p < pixels.size(); ++p) h[p] = pixels[p] ? float(pixels[p]) * c.vertical_scale : sea_floor;
    bool has_depth = false;
    // Cleared so that a depth bitmap smaller than the grid leaves depth 0 outside it, not old
    // height pixels.
    std::fill(pixels.begin(), pixels.end(), uint8_t(0));
    if (read_bmp_rows((folder + "depth.bmp").c_str(), pixels.data())) {
        has_depth = true;
        // Depths replace only heights below 0: with a scale of 4, a depth pixel of 20 gives -80.
        for (size_t p = 0; p < pixels.size(); ++p)
            if (h[p] < 0) h[p] = -c.vertical_scale * float(pixels[p]);
    }

    const int rows = elevation_rows(c);
    if (rows < 1) return false;
    std::vector<uint8_t> bin(size_t(rows) * 4096 * 2);
    for (int r = 0; r < rows; ++r) {
        const double fy = double(r) * 1024 / rows;
        const int i = int(fy);
        const double ty = fy - i;
        for (int col = 0; col < 4096; ++col) {
            const double fx = col * 0.25;
            const int j = int(fx);
            const double tx = fx - j;
            // Addresses as the older game made them: row × 1024 in a 1025-wide buffer.
            const double a = h[size_t(i) * 1024 + j], b = h[size_t(i) * 1024 + j + 1];
            // i and j reach 1023 at most, so the highest index is 1024 * 1024 + 1024 = 1049600,
            // inside the 1050625 elements of h.
            const double d = h[size_t(i + 1) * 1024 + j], e = h[size_t(i + 1) * 1024 + j + 1];
            // Each cell is two triangles that meet on the diagonal from a to e, where both
            // formulas agree. With a 0, b 10, d 20, e 40, tx 0.25 and ty 0.5 the first gives 0 + 5
            // + 10 = 15.
            const double v = ty > tx ? a + tx * (e - d) + ty * (d - a) : a + tx * (b - a) + ty * (e - b);
            // Fractions are dropped towards zero, -3.7 to -3, and the clamp comes before the cast
            // because int16_t cannot hold more.
            const int16_t height = int16_t(std::clamp(std::trunc(v), -32768.0, 32767.0));
            uint8_t* out = &bin[(size_t(r) * 4096 + col) * 2];
            out[0] = uint8_t(uint16_t(height)), out[1] = uint8_t(uint16_t(height) >> 8);
        }
    }

    // Set before the files are saved, so a failed save still leaves bounds filled; the earlier
    // returns do not touch it.
    bounds.west = c.lon0;
    bounds.east = float(c.lon0 + 1024.0 * c.dlon);
    bounds.north = -c.lat0;
    bounds.south = float(-c.lat0 - 1024.0 * c.dlat);
    // The title also carries a flag: once a depth bitmap was read, "has_depth" takes the place of
    // the scenery's name.
    std::string title = has_depth ? "has_depth" : c.name;
    std::replace(title.begin(), title.end(), ' ', '_');  // the reader takes one word
    // Minimum and maximum are not measured but follow from the largest pixel value, 255: a scale
    // of 4 gives -1020 and 1020.
    const std::string header = header_line("file_title", title) + header_line("data_format", "int16") +
                               header_line("map_projection", "Lat/Lon") + header_line("left_map_x", real(bounds.west)) +
                               header_line("lower_map_y", real(bounds.south)) +
                               header_line("right_map_x", real(bounds.east)) +
                               header_line("upper_map_y", real(bounds.north)) +
                               header_line("number_of_rows", std::to_string(rows)) +
                               header_line("number_of_columns", "4096") + header_line("elev_m_unit", "meters") +
                               header_line("elev_m_minimum", real(-255.0 * c.vertical_scale)) +
                               header_line("elev_m_maximum", real(255.0 * c.vertical_scale)) +
                               header_line("elev_m_missing_flag", "-9999");
    // The grid first: a header alone would list a scenery without heights.
    if (!save_file_atomically((folder + "map.bin").c_str(), bin.data(), bin.size()) ||
        !save_file_atomically((folder + "map.hdr").c_str(), header.data(), header.size())) {
        log_printf("Scenery %s: the elevation pair could not be written", c.name);
        return false;
    }
    return true;
}
