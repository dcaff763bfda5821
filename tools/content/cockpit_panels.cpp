// The panel folders: the seventeen default panels with the panel list files
// that name them, and the own cockpits of the demo airplane and boat. Each is
// a board model with its instruments laid out in rows.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cockpit_content.h"
#include "cockpit_faces.h"
#include "cockpit_models.h"

namespace {

// One panel's layout. The pitch is larger than the size in each entry below, which leaves a gap
// between neighbours; instruments fill the rows in list order, so reordering them moves them on
// the board.
struct PanelSpec {
    const char* folder;
    int rows;
    float pitch;  // distance between instrument centres, panel units
    float size;   // instrument scale
    std::vector<const char*> instruments;
};

// The free-standing panels are drawn in the overlay's units; the own cockpits in metres.
const std::vector<PanelSpec>& panel_specs() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Folder names also steer write_panel(): "plane" gets an effects file, and a name
    // containing "_cockpit" gets no list file.
    static const std::vector<PanelSpec> specs = {
        {"hang_glider", 1, 0.15f, 0.14f, {"speed", "alt", "vsi", "hcomp", "clock", "dgsink"}},
        {"para_glider", 1, 0.15f, 0.14f, {"alt", "vsi", "hcomp", "clock", "dgsink"}},
        {"ultralight", 1, 0.15f, 0.14f, {"speed", "alt", "vsi", "rpm", "fuel", "hcomp", "throt", "engine_switch"}},
        {"glider", 2, 0.15f, 0.14f, {"speed", "alt", "vsi", "hcomp", "turn", "clock", "brakes", "trim", "string", "dgsink"}},
        {"plane", 3, 0.13f, 0.12f, {"speed", "horiz", "alt", "vor", "ils", "adf", "gyro", "dghud", "rpm", "fuel",
                                    "turn", "hcomp", "vsi", "clock", "accel", "manpr", "dgspeed", "dgcomp", "dgclock", "stall",
                                    "flaps", "gear", "trim", "throt", "mixt", "pitch", "engine_switch", "lights", "park", "autop"}},
        {"trike", 1, 0.15f, 0.14f, {"speed", "alt", "rpm", "fuel", "hcomp", "throt", "engine_switch"}},
        {"paraplane", 1, 0.15f, 0.14f, {"alt", "vsi", "rpm", "fuel", "hcomp", "throt", "engine_switch"}},
        {"autogyro", 1, 0.15f, 0.14f, {"speed", "alt", "vsi", "rpm", "rotor", "hcomp", "throt", "engine_switch"}},
        {"helicopter", 2, 0.15f, 0.14f, {"speed", "horiz", "alt", "vsi", "rotor", "torq", "rpm", "fuel", "hcomp", "throt", "engine_switch"}},
        {"car", 1, 0.15f, 0.14f, {"speed", "rpm", "fuel", "dgcomp", "car_gear", "car_brakes", "engine_switch", "lights", "park"}},
        {"boat", 2, 0.15f, 0.14f, {"speed", "rpm", "fuel", "comp", "depth", "wind", "dgdepth", "thrust1", "thrust2", "engine_switch", "anchor", "dock"}},
        {"sub", 2, 0.15f, 0.14f, {"depth", "comp", "speed", "ballast", "flow_tanks", "dgballast_air", "dgflow_tanks", "dive", "engine_switch"}},
        {"balloon", 1, 0.15f, 0.14f, {"alt", "vsi", "temp", "volume", "flow", "hcomp", "dgwind"}},
        {"twin", 2, 0.14f, 0.13f, {"speed", "horiz", "alt", "rpm1", "rpm2", "rpm_dual", "fuel", "hcomp", "adf", "vor",
                                   "dgrpm1", "dgrpm2", "throt1", "throt2", "flaps", "gear", "engine_switch", "turn"}},
        {"sail", 2, 0.15f, 0.14f, {"sailb", "sails", "wind", "comp", "speed", "depth", "winchb", "winchs", "autos", "dgwind"}},
        {"boat_twin", 2, 0.15f, 0.14f, {"speed", "rpm1", "rpm2", "fuel", "comp", "depth", "throt1", "throt2", "thrust1",
                                        "thrust2", "engine_switch", "anchor", "dock"}},
        {"compass", 1, 0.15f, 0.14f, {"comp", "alt", "speed", "dgcomp"}},
        {"plane_cockpit", 2, 0.09f, 0.08f, {"speed", "adi", "alt", "nsd", "rmi", "yoke", "rudder", "accel", "hand", "string",
                                            "pthrot", "ppitch", "pmixt", "reverse", "autos", "dgstrip", "dghoriz", "dgfuel",
                                            "dgrpm", "ball", "stall", "dgnav", "dllclock", "dgmap", "dgradar", "dgap"}},
        {"boat_cockpit", 2, 0.09f, 0.08f, {"speed", "comp", "ball", "depth", "thrust1", "thrust2", "winchb", "dgdepth",
                                           "dgflow", "dgwind", "dgballast", "reverse", "anchor", "dock", "engine_switch", "dgradar", "dgecho", "dggps",
                                           "dgap"}},
    };
    return specs;
}

// Creates missing parent folders first. Their error code is only there to prevent an exception: if
// a folder could not be made, opening the file fails and is reported below. Binary mode keeps line
// ends as plain \n on Windows too, so the bytes are the same everywhere.
bool write_text(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// Fixed four decimals, so 0.14 becomes "0.1400" and equal layouts give equal text.
std::string number(float v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.4f", double(v));
    return t;
}

// The list file panels\<folder>.cfg of a free-standing panel. The overlay
// draws it in units of the window's height (the window spans -0.5..0.5 up);
// the board stands at the foot of the window, at most kPanelWidth across so
// that it fits a 4:3 window beside the overlay's corner marks.
constexpr float kPanelWidth = 1.15f;
// Gap between the window's lower edge and the board, in window heights.
constexpr float kPanelFootMargin = 0.01f;

// Shrinks a board wider than kPanelWidth but never enlarges a narrow one. The board's origin is
// its centre, so y is the window's foot plus the margin plus half the scaled height. For "plane",
// 1.34 wide and 0.43 high, the scale is 0.8582 and y is -0.3055; "hang_glider", 0.94 by 0.19,
// keeps scale 1 and stands at -0.395.
bool write_panel_list(const char* world, const char* folder, float w, float h) {
    const float scale = std::min(1.0f, kPanelWidth / w);
    const float y = -0.5f + kPanelFootMargin + scale * h / 2;
    const std::string text = std::string(folder) + " panel_name\n" + number(scale) + " panel_scale\n0 panel_x\n" +
                             number(y) + " panel_y\n1 panel_z\n0 panel_gama\n";
    return write_text(std::string(world) + "/panels/" + folder + ".cfg", text);
}

// Writes one panel's folder: the instrument list, the board model and its picture, all from the
// same width and height so that slots, quad and image agree. The instrument coordinates are
// relative to the board's centre.
bool write_panel(const char* world, const PanelSpec& p) {
    const std::string folder = std::string(world) + "/panels/" + p.folder + "/";
    const int n = static_cast<int>(p.instruments.size());
    // Rounds up so that each instrument gets a slot: 11 in 2 rows make 6 columns, and the second
    // row holds 5, starting at the left with its last slot empty.
    const int columns = (n + p.rows - 1) / p.rows;
    // The extra 0.04 is a border of 0.02 on each side of the slots.
    const float w = static_cast<float>(columns) * p.pitch + 0.04f, h = static_cast<float>(p.rows) * p.pitch + 0.04f;

    // The count in the header must match the blocks that follow; the loop writes exactly one for
    // each instrument.
    std::string cfg = "0 [xpos]\n0 [ypos]\n0 [zpos]\n1 [scale]\n" + std::to_string(n) + " [instruments]\n\n";
    for (int i = 0; i < n; ++i) {
        const int row = i / columns, column = i % columns;
        // Halving as a float keeps an even number of columns centred: 6 columns at pitch 0.15 run
        // from -0.375 to 0.375. An integer half would shift the whole row.
        const float x = (static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * p.pitch;
        // Row 0 has the largest y, so the list starts at the top left; two rows at pitch 0.15 lie
        // at 0.075 and -0.075.
        const float y = (static_cast<float>(p.rows - 1) / 2 - static_cast<float>(row)) * p.pitch;
        const std::string name = p.instruments[size_t(i)];
        // A display window's picture spans twice its scale across: half the
        // scale keeps it within its slot.
        const bool window = name == "dghud" || name == "dgnav" || name == "dgradar" || name == "dgecho" || name == "dggps" ||
                            name == "dllclock" || name == "dgmap" || name == "dgap";
        // The board lies at z 0 and the viewer looks along +z, so a slightly negative z puts the
        // instrument just in front of it instead of in the same plane.
        cfg += name + " [name]\n" + number(x) + " [xpos]\n" + number(y) + " [ypos]\n" + "-0.005 [zpos]\n" +
               number(window ? p.size / 2 : p.size) + " [scale]\n0 [alfa]\n0 [beta]\n0 [gama]\n\n";
    }
    XModel board;
    // The white material leaves the picture's colours untinted, and the quad is centred on the
    // origin like the instrument positions.
    board.quad(-w / 2, -h / 2, w / 2, h / 2, 0, board.material(XMaterial{1, 1, 1, 1, 0, 0, 0, "board.png"}));
    // The model is written only if the list was. The steps below put the call before "&& ok"
    // instead, so they still run after an earlier failure, and the result stays false.
    bool ok = write_text(folder + "panel.cfg", cfg) && write_text(folder + "panel.x", board.text());
    ok = paint_board(folder + "board.png", w, h) && ok;
    // Compares the whole name, so "plane_cockpit" gets no effects file.
    if (std::string(p.folder) == "plane") ok = write_text(folder + "effects.cfg", "1\npanel 0.2 0.1 board.png\n") && ok;
    if (std::string(p.folder).find("_cockpit") == std::string::npos) ok = write_panel_list(world, p.folder, w, h) && ok;
    return ok;
}

}  // namespace

// Tries each panel even after one has failed, so a single run reports the trouble with all of
// them; true means that no step reported a failure.
bool write_cockpit_panels(const char* world) {
    bool ok = true;
    for (const PanelSpec& p : panel_specs()) ok = write_panel(world, p) && ok;
    return ok;
}

