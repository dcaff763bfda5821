// The navaid table of the current scenery, read from its "navaids.txt".
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "platform/checked_number.h"
#include "platform/fault_lines.h"
#include "platform/files.h"

namespace {

// The run's navaid table: the records read from the scenery and their count.
struct NavaidTable {
    NavaidRecord records[kNavaidSlots];
    int32_t count = 0;
};
NavaidTable& table() { return current_run().part<NavaidTable>(); }

constexpr size_t kMaxNavaidFile = 4u << 20;  // far above 256 records of text

struct Cursor {
    const char* p;
    const char* end;
    void skip_blank() {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    }
    // Next white-space separated word (empty at the end of the data).
    std::string word() {
        skip_blank();
        const char* s = p;
        while (p < end && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        return std::string(s, size_t(p - s));
    }
    // Next number as written; false when the next word is not one (reading then stops).
    bool number(double& out) {
        const std::string w = word();
        if (w.empty()) return false;
        char* stop = nullptr;
        const double v = std::strtod(w.c_str(), &stop);
        if (stop == w.c_str()) return false;
        out = v;
        return true;
    }
    void skip_line() {
        // Up to 255 characters and the line end are consumed.
        const char* limit = p + 255 < end ? p + 255 : end;
        while (p < limit && *p != '\n') ++p;
        if (p < end && *p == '\n') ++p;
    }
};

// The numbers of a record in file order, each with the range it must lie in.
struct NavaidField {
    float NavaidRecord::*member;
    float low, high;
    const char* name;
};
constexpr NavaidField kNavaidFields[] = {
    {&NavaidRecord::frequency, 0, 100000, "frequency"},  // kHz or MHz
    {&NavaidRecord::east, -180, 180, "east"},            // degrees
    {&NavaidRecord::north, -90, 90, "north"},            // degrees
    {&NavaidRecord::heading, -360, 360, "heading"},      // degrees
    {&NavaidRecord::range, 0, 1.0e7f, "range"},          // metres
};

int navaid_type(const std::string& w) {
    if (w == "ADF") return kNavaidAdf;
    if (w == "VOR") return kNavaidVor;
    if (w == "ILS") return kNavaidIls;
    return kNavaidOther;
}

void set_elevation(NavaidRecord& n) {
    SceneProxy& p = scene_proxy();
    float x = 0, z = 0;
    neighbours().land->land_geo_to_scene(n.east, n.north, x, z);
    float h = 0;
    scene_proxy_ground_height(x, z, h);
    n.elevation = h + p.origin_offset[1];
}

}  // namespace

NavaidRecord* navaids() { return table().records; }
int32_t& navaid_count() { return table().count; }

void parse_navaids(const char* text, size_t length) {
    Cursor c{text, text + length};
    FaultLines faults("navaids.txt");
    while (c.p < c.end && table().count < kMaxNavaids) {
        if (static_cast<unsigned char>(*c.p) <= 64) {
            c.skip_line();
            continue;
        }
        NavaidRecord& n = table().records[table().count];
        n.type = navaid_type(c.word());
        const std::string name = c.word();
        if (name.size() >= size_t(kNavaidNameSize) && faults.show())
            log_printf("Navaid name cut to %d characters: %.40s", kNavaidNameSize - 1, name.c_str());
        std::snprintf(n.name, sizeof n.name, "%s", name.c_str());
        // A number outside its field's range refuses the record: one log
        // line, the table goes on with the next line.
        bool complete = true, refused = false;
        for (const NavaidField& f : kNavaidFields) {
            double v = 0;
            if (!c.number(v)) {
                complete = false;
                break;
            }
            const std::string what = std::string("navaids.txt ") + n.name + " " + f.name;
            if (!take_float_in_range(v, f.low, f.high, n.*f.member, what.c_str(), OutOfRange::refuse, &faults)) {
                refused = true;
                break;
            }
        }
        if (refused) {
            n = NavaidRecord{};
            c.skip_line();
            continue;
        }
        set_elevation(n);
        ++table().count;
        if (!complete) {
            log_printf("Navaid %s: malformed number, reading stops", n.name);
            return;
        }
        c.skip_line();
    }
}

bool read_navaids() {
    table().count = 0;
    for (NavaidRecord& n : table().records) n = NavaidRecord{};
    char path[2 * kProxyNameSize + 32];
    std::snprintf(path, sizeof path, "scenery\\%s\\navaids.txt", scene_proxy().scenery_name);
    std::vector<uint8_t> data;
    if (!read_file(path, data, kMaxNavaidFile)) return false;
    parse_navaids(reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}
