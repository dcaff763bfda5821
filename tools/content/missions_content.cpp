// One mission a side on Brannock Field: the player's aircraft at the head of
// runway 09 and two computer aircraft beside it, each with its own route and
// a script that takes off, flies the route and lands back at the field.
// Written in the situation file's own text form; the first key says the
// mission is an original, which the load window will not delete.
#include "missions_content.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "screens_content.h"
#include "terrain_content.h"

namespace {

// Degrees of longitude and latitude per kilometre near Brannock Field.
constexpr double kLonPerKm = 1.0 / 78.8, kLatPerKm = 1.0 / 111.1;
// The root frame stands this far above the floor; the vehicle settles onto it.
constexpr double kStandHeight = 1.5;
constexpr double kRouteHeight = 450;  // metres above the sea

struct Aircraft {
    const char* folder;
    const char* script;  // "" for the player's
    double north_km;     // beside the runway's centre line
    double east_km;      // along it from the head
};

struct Mission {
    const char* side;    // folder under situations
    const char* name;
    const char* description;
    double time_of_day;  // hours
    Aircraft aircraft[3];
    double route[3][2];  // km east and north of the runway's head
    bool picture_dawn;
};

const Mission kMissions[] = {
    {"allied", "Brannock dawn patrol",
     "Dawn over Brannock Field.\nTwo aircraft of the patrol take off ahead of you, fly their circuit over "
     "Greywater Sound and come back to land. Follow them, or fly your own way.",
     6.5,
     {{"ultralight", "", 0, 0}, {"jet", "allied_patrol.txt", 0.12, 0.25}, {"autogyro", "allied_circuit.txt", -0.12, 0.2}},
     {{4, 2}, {2, -4}, {-3, -2}},
     true},
    {"axis", "Tessaly ridge raid",
     "Afternoon at Brannock Field.\nThe raid forms up over the field and turns north for Tessaly Ridge. "
     "Two aircraft go first; you take the ultralight's place at the head of the runway.",
     15.0,
     {{"trike", "", 0, 0}, {"jet", "axis_raid.txt", 0.12, 0.25}, {"ultralight", "axis_escort.txt", -0.12, 0.2}},
     {{3, 5}, {-1, 12}, {-4, 4}},
     false},
};

const char* kScripts[][2] = {
    {"allied_patrol.txt", "// The patrol's lead: the whole route, then home\ntakeoff\nfly waypoint 1\nfly waypoint 2\n"
                          "fly waypoint 3\nfly origin\nlanding\n"},
    {"allied_circuit.txt", "// A short circuit over the field\ntakeoff\nfly waypoint 1\nfly origin\nlanding\n"},
    {"axis_raid.txt", "// The raid: north over the ridge and back\ntakeoff\nfly waypoint 1\nfly waypoint 2\n"
                      "fly waypoint 3\nfly origin\nlanding\n"},
    {"axis_escort.txt", "// The escort stays close to the field\ntakeoff\nfly waypoint 1\nfly waypoint 3\n"
                        "fly origin\nlanding\n"},
};

bool write(const std::string& path, const std::string& text) {
    if (!save_file_atomically(path.c_str(), text.data(), text.size())) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// One entry of the file: a value, a tab and its key.
void entry(std::ostringstream& o, const char* value, const char* key) { o << value << '\t' << key << '\n'; }
void real(std::ostringstream& o, double v, const char* key) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    entry(o, text, key);
}
void position(std::ostringstream& o, double v, const char* key) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", v);
    entry(o, text, key);
}

void vehicle_block(std::ostringstream& o, const Aircraft& a, double lon, double lat, double alt, double heading) {
    o << a.folder << '\n' << a.script << "\n\n";
    position(o, lon, "[east]");
    position(o, lat, "[north]");
    position(o, alt, "[alt]");
    real(o, 0, "[gama]");
    real(o, heading, "[beta]");
    real(o, 0, "[phi]");
    real(o, 0, "[velocity]");
    real(o, 0, "[omega]");
    // Every engine runs at the start, the player's idling at the head of the
    // runway: a stopped propeller would stand across the cockpit view.
    real(o, 2000, "[rpm_act]");
    real(o, 60, "[fuel_left]");
    for (int i = 0; i < 3; ++i) entry(o, "0", "[null]");
    real(o, 0, "[control_rpm]");
    real(o, 0.5, "[control_pitch]");
    real(o, 1, "[control_mixture]");
    real(o, 0, "[trim_angle]");
    real(o, kRouteHeight, "[auto_alt]");
    real(o, heading, "[auto_beta]");
    entry(o, "0", "[pilot_flags]");
    entry(o, "0", "[brakes_on]");
    entry(o, "1", "[engine_on]");
    entry(o, "1", "[gear_down]");
    entry(o, "1", "[pilot_on]");
    entry(o, "0", "[light_on]");
    entry(o, "0", "[flaps_stage]");
    entry(o, "0", "[abrakes_stage]");
    entry(o, "0", "[next_waypoint]");
    entry(o, "0", "[current_weapon]");
    entry(o, "0", "[replay_pos]");
    o << '\n';
}

void point(std::ostringstream& o, double lon, double lat, double alt) {
    position(o, lon, "[waypoint_x]");
    position(o, alt, "[waypoint_y]");
    position(o, lat, "[waypoint_z]");
    o << '\n';
}

std::string mission_text(const Mission& m, double lon, double lat, double heading, double floor) {
    std::ostringstream o;
    entry(o, "demo", "[scenery_original]");
    o << '\n';
    position(o, lon - 0.25 * kLonPerKm, "[camera_east]");
    position(o, lat, "[camera_north]");
    position(o, floor + 30, "[camera_alt]");
    o << '\n';
    real(o, m.time_of_day, "[time_of_day]");
    real(o, 500, "[time_offset]");
    o << '\n';
    // The weather in the file's fixed order, groups apart: a light breeze and a few clouds.
    static const char* const kWeather[] = {
        "4.2\t[wind_beta]", "3\t[wind_speed]", "",
        "25000\t[fog_air]", "100\t[fog_sea]", "150000\t[fog_max]", "",
        "0.3\t[low_clouds]", "0.2\t[high_clouds]", "1000\t[cloud_size]", "",
        "1000\t[fog_alt]", "900\t[cloud_base]", "3000\t[cloud_high]", "",
        "0\t[rain]", "0\t[hail]", "0\t[snow]", "0\t[thunder]", "",
        "0\t[volumetric]", "0\t[cloud_suck]", "",
        "100\t[thermal_rd]", "10\t[thermal_vy]", "0\t[thermal_num]", "",
        "5\t[buffet_cell_size]", "1\t[buffet_scale_x]", "2\t[buffet_scale_y]", "0\t[use_buffet]",
        "0\t[see_field]", "0\t[see_thermals]", "",
        "0\t[use_waves]", "0\t[use_refmap]", "0\t[use_refrac]", "0.5\t[wave_height]", "0.5\t[k_fresn]",
        "0\t[size_min]", "1\t[k_bump]", "0\t[sea_r]", "0.25\t[sea_g]", "0.375\t[sea_b]", "0\t[tide_alt]", "",
    };
    for (const char* line : kWeather) o << line << '\n';
    entry(o, "0", "[waypoints_num]");
    o << '\n';
    entry(o, "0", "[num_animals]");
    o << "\n\n";
    entry(o, "3", "[num_vehicles]");
    o << '\n';
    for (int i = 0; i < 3; ++i) {
        const Aircraft& a = m.aircraft[i];
        vehicle_block(o, a, lon + a.east_km * kLonPerKm, lat + a.north_km * kLatPerKm, floor + kStandHeight, heading);
    }
    entry(o, "1", "[my_index]");
    entry(o, "1", "[in_cockpit]");
    o << '\n';
    real(o, 0, "[camera_alfa]");
    real(o, 0, "[camera_beta]");
    o << "\n// additional data\n\n";
    for (int i = 1; i < 3; ++i) {
        o << i << "\t[private_waypoints]\n3\t[waypoints_num]\n\n";
        for (const auto& r : m.route)
            point(o, lon + r[0] * kLonPerKm * i * 0.8, lat + r[1] * kLatPerKm * i * 0.8, kRouteHeight);
        o << '\n';
    }
    o << "\n@\n" << m.description;
    return o.str();
}

}  // namespace

bool write_missions_content(const char* world) {
    const std::string base = world;
    // The head of runway 09: the line of the demo's side runways that names it.
    std::ifstream runways(base + "/scenery/demo/allied.txt");
    double lon = 0, lat = 0, heading = 0;
    bool found = false;
    for (std::string line; !found && std::getline(runways, line);) {
        std::istringstream fields(line);
        found = line.find("runway 09") != std::string::npos && bool(fields >> lon >> lat >> heading);
    }
    if (!found) {
        std::fprintf(stderr, "make_content: no runway in %s/scenery/demo/allied.txt\n", world);
        return false;
    }
    if (!make_folders((base + "/scripts").c_str())) return false;
    for (const auto& s : kScripts)
        if (!write(base + "/scripts/" + s[0], s[1])) return false;
    const double floor = demo_airfield_height();
    for (const Mission& m : kMissions) {
        const std::string folder = base + "/situations/" + m.side;
        if (!make_folders(folder.c_str())) return false;
        if (!write(folder + "/" + m.name + ".txt", mission_text(m, lon, lat, heading, floor))) return false;
        if (!write_mission_picture(folder + "/" + m.name + ".jpg", m.picture_dawn)) return false;
    }
    return true;
}
