#include "navaid_table_content.h"

#include <cstdio>

#include "platform/files.h"

namespace {

// One invented navaid: a row code, where it stands as a share of a box's
// width and height (0..1 inside it, outside otherwise), its frequency as the
// table keeps it (kHz for beacons, hundredths of MHz for the rest), course
// (degrees) and identifier.
struct Row {
    int code;
    bool on_holm;   // placed in the islet's box, otherwise in the demo's
    double x, y;    // share of the box's longitude and latitude span
    int frequency;
    double course;
    const char* id;
    const char* name;
};

constexpr Row kRows[] = {
    {2, true, 0.3, 0.6, 344, 0, "HM", "Holm NDB"},
    {3, true, 0.6, 0.4, 11280, 0, "HLM", "Holm VOR-DME"},
    {4, true, 0.5, 0.2, 10990, 0.0, "IHLM", "Holm ILS-cat-I"},
    {12, true, 0.45, 0.25, 10990, 0.0, "DHLM", "Holm DME-ILS"},
    {6, true, 0.5, 0.2, 10990, 0.0, "IHLM", "Holm GS"},
    {13, true, 0.6, 0.4, 11280, 0, "HLM", "Holm DME"},
    {3, false, 0.2, 0.8, 11340, 0, "BRN", "Brenn VOR"},
    {2, false, 0.7, 0.3, 382, 0, "BR", "Brenn NDB"},
    {4, false, 0.55, 0.45, 11030, 90.0, "IBRN", "Brenn ILS-cat-II"},
    {5, false, 0.55, 0.45, 11030, 90.0, "IBRN", "Brenn LOC"},
    {7, false, 0.5, 0.5, 0, 270.0, "OM", "Brenn outer marker"},
    {3, false, -0.5, 0.5, 11620, 0, "WST", "Far west VOR"},
    {2, false, 0.5, 1.4, 290, 0, "NO", "Far north NDB"},
    {12, false, 1.5, -0.2, 10870, 45.0, "IFAR", "Far away DME-ILS"},
};

}  // namespace

bool write_navaid_table(const std::string& world, const ElevationHeader& demo, const ElevationHeader& holm) {
    std::string text = "I\n810 Version - invented navaid table of the demo world\n\n";
    for (const Row& r : kRows) {
        const ElevationHeader& box = r.on_holm ? holm : demo;
        const double lon = box.west + r.x * (box.east - box.west);
        const double lat = box.south + r.y * (box.north - box.south);
        char line[160];
        std::snprintf(line, sizeof line, "%-2d %12.8f %13.8f %6d %5d %3d %11.3f %-4s %s\n", r.code, lat, lon, 100,
                      r.frequency, r.code == 2 ? 50 : 130, r.course, r.id, r.name);
        text += line;
    }
    text += "99\n";
    const std::string path = world + "/tools/earth_nav.dat";
    if (make_folders((world + "/tools").c_str()) && save_file_atomically(path.c_str(), text.data(), text.size()))
        return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}
