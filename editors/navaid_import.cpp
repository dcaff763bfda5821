// navaids.txt of a scenery made from the world navaid table: the radio
// beacons the instruments tune (ADF, VOR and ILS) that lie inside it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editors/editors_local.h"
#include "platform/files.h"
#include "app/app.h"

namespace {

// The header the navaid reader skips (comment lines) and a person reads.
constexpr const char kHeader[] =
    "// Ferrovane - NavAids File \n"
    "// \n"
    "// Type\tName\tFreq\tEast\tNorth\tHdg\tRange \n"
    "// ----\t----\t----\t----\t-----\t---\t----- \n"
    "\n";

// The table's rows before the navaids: its own header.
constexpr int kTableHeaderLines = 3;

// Reads one line of at most kNavaidLineLength characters into `line`, dropping the
// rest of a longer one. False at the end of the file. The table is read by
// this thread alone, so without the stream lock.
bool read_line(FILE* f, std::string& line) {
    line.clear();
    int c = 0;
    while ((c = getc_unlocked(f)) != EOF && c != '\n')
        if (line.size() < kNavaidLineLength) line.push_back(char(c));
    return c != EOF || !line.empty();
}

}  // namespace

bool convert_navaid_line(const char* line, const GeoBox& box, char* out, size_t size, bool* not_finite) {
    // The row code through strtol: a number past the int range is only a wrong code.
    char* rest = nullptr;
    const long code = std::strtol(line, &rest, 10);
    float lat = 0, lon = 0, elevation = 0, frequency = 0, range = 0, heading = 0;
    char id[64] = {};
    if (rest == line ||
        std::sscanf(rest, "%f %f %f %f %f %f %63s", &lat, &lon, &elevation, &frequency, &range, &heading, id) != 7)
        return false;
    // Strict bounds: a navaid on a shared edge belongs to neither scenery. NaN fails every test.
    if (code < 2 || code > 19 || !(box.west < lon && lon < box.east && box.south < lat && lat < box.north))
        return false;
    if (((code >= 2 && code <= 4) || code == 12) && !(std::isfinite(frequency * 0.01f) && std::isfinite(heading))) {
        if (not_finite) *not_finite = true;
        return false;
    }
    int n = -1;
    switch (code) {
    case 2:  // kHz as the table gives them
        n = std::snprintf(out, size, "ADF\t%s\t%5.2f\t%8.6f\t%8.6f\t0\t100000\n", id, frequency, lon, lat);
        break;
    case 3:  // the table keeps MHz in hundredths
        n = std::snprintf(out, size, "VOR\t%s\t%5.2f\t%8.6f\t%8.6f\t0\t100000\n", id, frequency * 0.01f, lon, lat);
        break;
    case 4:
    case 12:  // a localiser, with or without its glide slope: the course matters
        n = std::snprintf(out, size, "ILS\t%s\t%5.2f\t%8.6f\t%8.6f\t%5.2f\t100000\n", id, frequency * 0.01f, lon, lat,
                          heading);
        break;
    default:
        return false;
    }
    return n > 0 && size_t(n) < size;
}

bool import_navaids(const char* table_path, const char* out_path, const GeoBox& box) {
    AtomicFile out;
    if (!out.open(out_path)) return false;
    FILE* table = open_file(table_path, "r");
    if (!table) {
        log_printf("No navaid table %s: %s is left empty", table_path, out_path);
        return out.commit();
    }
    std::fputs(kHeader, out.file());
    std::string line;
    for (int i = 0; i < kTableHeaderLines && read_line(table, line); ++i) {
    }
    char converted[kNavaidLineLength + 128];
    int kept = 0, not_finite = 0;
    while (read_line(table, line)) {
        bool bad = false;
        if (convert_navaid_line(line.c_str(), box, converted, sizeof converted, &bad)) {
            std::fputs(converted, out.file());
            ++kept;
        }
        if (bad && not_finite++ == 0)
            log_printf("Navaid table %s: a frequency or course that is not a number, dropped: %.60s", table_path,
                       line.c_str());
    }
    std::fclose(table);
    if (not_finite > 1) log_printf("Navaid table %s: %d navaids in all dropped for such numbers", table_path, not_finite);
    if (!out.commit()) {
        log_printf("Navaids not written: %s", out_path);
        return false;
    }
    log_printf("Navaids imported into %s: %d", out_path, kept);
    return true;
}
