// The situation writer: the running world (scenery, camera, time, weather,
// sea, waypoints, flocks, vehicles, the player's seat, tows, radios and
// private routes) as the text the reader takes back entry by entry.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/faces/animal.h"
#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_animals.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/vehicle_situation.h"
#include "platform/files.h"
#include "screens/screens.h"
#include "screens/situation_file_local.h"

namespace {

// Vehicle types whose three type-specific entries are not "[null]".
constexpr int32_t kTypeSubmarine = 11;
constexpr int32_t kTypeBalloon = 12;

// Writes one entry: the value, a tab, the bracketed key and a newline, as in "3", tab,
// "[my_index]". Every keyed entry of the situation passes through here. The text goes out as it
// is, so a value holding a tab or a newline would break up its own line.
void put_line(std::string& out, const char* text, const char* key) {
    out += text;
    out += '\t';
    out += key;
    out += '\n';
}

// to_chars keeps the C locale whatever the process has set. A value that is
// not finite is no value a reader could take: 0 goes in its place.
void put_formatted(std::string& out, float value, std::chars_format format, const char* key) {
    if (!std::isfinite(value)) {
        log_printf("Situation value %s is not finite: 0 is written", key);
        value = 0;
    }
    // 64 characters cover the longest case. The largest float in fixed form has 39 digits before
    // the point, then the point, six decimals and perhaps a sign, 47 in all, so the conversion
    // cannot run out of room and its error code needs no test.
    char text[64];
    // to_chars adds no terminator, so one character of the buffer is held back for the zero
    // written after the number.
    const auto r = std::to_chars(text, text + sizeof text - 1, value, format, 6);
    *r.ptr = '\0';
    put_line(out, text, key);
}

void put_flag(std::string& out, bool value, const char* key) { situation_put_int(out, value ? 1 : 0, key); }

// The word the file uses for a kind of tow. Null, for none or for a value outside the enumeration,
// tells put_tow to write no block at all.
const char* tow_word(SituationTow tow) {
    switch (tow) {
    case SituationTow::ground: return "ground";
    case SituationTow::anchor: return "anchor";
    case SituationTow::fixed: return "fixed";
    case SituationTow::aerial: return "aerial";
    case SituationTow::naval: return "naval";
    case SituationTow::none: break;
    }
    return nullptr;
}

// The vehicle's state with what the face itself tells filled in first, so a
// vehicle that keeps no situation state still saves its name and seat.
VehicleSituation vehicle_state(Vehicle& v) {
    VehicleSituation s;
    std::snprintf(s.load_name, sizeof s.load_name, "%s", v.vehicle_name());
    (void)v.vehicle_controls().vehicle_situation(s, false);
    // The call above may leave the name empty, and the name is the first line of the vehicle's
    // block, so it is filled in again from the face.
    if (!s.load_name[0]) std::snprintf(s.load_name, sizeof s.load_name, "%s", v.vehicle_name());
    return s;
}

// Writes one vehicle's block. The order of the entries is the file's format: a new entry, or two
// swapped ones, must be matched in the reader. Most values come from `s`, but the position, the
// next waypoint and the current weapon are taken from the vehicle itself.
void put_vehicle(std::string& out, Vehicle& v, const VehicleSituation& s) {
    out += s.load_name;
    out += '\n';
    out += s.follows;
    out += "\n\n";
    float longitude = 0, latitude = 0, altitude = 0;
    // A vehicle without a position frame still writes its three position entries, as zeros, so the
    // block keeps its length.
    if (SceneFrame* frame = v.vehicle_position_frame()) {
        const Vec3 p = frame->scene_frame_pos();
        neighbours().land->scene_to_geo(longitude, latitude, p.x, p.z);
        // Scene heights leave out the origin's offset, so it is added back: a y of 120 with an
        // offset of 1000 is saved as 1120.
        altitude = p.y + scene_proxy().origin_offset[1];
    }
    situation_put_position(out, longitude, "[east]");
    situation_put_position(out, latitude, "[north]");
    situation_put_position(out, altitude, "[alt]");
    situation_put_real(out, s.pitch, "[gama]");
    situation_put_real(out, s.heading, "[beta]");
    situation_put_real(out, s.roll, "[phi]");
    situation_put_real(out, s.velocity, "[velocity]");
    situation_put_real(out, s.omega, "[omega]");
    situation_put_real(out, s.rpm, "[rpm_act]");
    situation_put_real(out, s.fuel, "[fuel_left]");
    // Each branch writes exactly three entries, padded with "[null]" where the type has fewer of
    // its own. That keeps [control_rpm] and all that follows at the same distance from the start
    // of the block for every type.
    if (v.type == kTypeBalloon) {
        situation_put_real(out, s.ballast, "[ballast]");
        situation_put_real(out, s.temperature, "[temp]");
        situation_put_real(out, s.volume, "[volume]");
    } else if (v.type == kTypeSubmarine) {
        situation_put_real(out, s.ballast, "[ballast]");
        put_flag(out, s.docked, "[docked]");
        situation_put_int(out, 0, "[null]");
    } else if (v.type == kVehicleTypeBoat) {
        put_flag(out, s.docked, "[docked]");
        situation_put_real(out, s.sail_reef[0], "[sailb_reef]");
        situation_put_real(out, s.sail_reef[1], "[sails_reef]");
    } else {
        for (int i = 0; i < 3; ++i) situation_put_int(out, 0, "[null]");
    }
    situation_put_real(out, s.control_rpm, "[control_rpm]");
    situation_put_real(out, s.control_pitch, "[control_pitch]");
    situation_put_real(out, s.control_mixture, "[control_mixture]");
    situation_put_real(out, s.trim, "[trim_angle]");
    situation_put_real(out, s.auto_altitude, "[auto_alt]");
    situation_put_real(out, s.auto_heading, "[auto_beta]");
    situation_put_int(out, s.pilot_flags, "[pilot_flags]");
    put_flag(out, s.brakes, "[brakes_on]");
    put_flag(out, s.engine, "[engine_on]");
    put_flag(out, s.gear, "[gear_down]");
    put_flag(out, s.pilot_figure, "[pilot_on]");
    put_flag(out, s.light, "[light_on]");
    situation_put_int(out, s.flaps_stage, "[flaps_stage]");
    situation_put_int(out, s.airbrakes_stage, "[abrakes_stage]");
    situation_put_int(out, v.waypoints.next, "[next_waypoint]");
    situation_put_int(out, v.current_weapon, "[current_weapon]");
    situation_put_int(out, s.progress, "[replay_pos]");
    out += '\n';
}

// Writes the tow of vehicle `index`, counted from 0. Ground and anchor tows have a speed and no
// partner; fixed, aerial and naval tows name the other vehicle by its table index and have no
// speed.
void put_tow(std::string& out, int index, const VehicleSituation& s, int vehicle_count) {
    const char* word = tow_word(s.tow);
    if (!word) return;
    const bool on_ground = s.tow == SituationTow::ground || s.tow == SituationTow::anchor;
    // A hook that is no longer in the table holds nothing worth restoring.
    if (!on_ground && (s.tow_vehicle < 0 || s.tow_vehicle >= vehicle_count)) return;
    situation_put_int(out, index, "[tow_index]");
    put_line(out, word, "[tow]");
    if (!on_ground) situation_put_int(out, s.tow_vehicle, "[index]");
    situation_put_real(out, s.tow_length, "[length]");
    situation_put_real(out, s.tow_force, "[force]");
    if (on_ground) situation_put_real(out, s.tow_speed, "[speed]");
    out += '\n';
}

// Gathers the weather from four places: the hub's numbers, the program's switches, the sky and the
// sea. The sky and sea neighbours are used without a test, so both must be in place before a
// situation is written.
void put_weather(std::string& out) {
    const SceneProxy& hub = scene_proxy();
    const App& a = app();
    Sky& sky = *neighbours().sky;
    situation_put_real(out, hub.wind_direction, "[wind_beta]");
    situation_put_real(out, hub.wind_speed, "[wind_speed]");
    out += '\n';
    situation_put_real(out, hub.fog_air, "[fog_air]");
    situation_put_real(out, hub.fog_sea, "[fog_sea]");
    situation_put_real(out, hub.fog_max, "[fog_max]");
    out += '\n';
    situation_put_real(out, sky.cloud_field_get_cover(), "[low_clouds]");
    situation_put_real(out, sky.cloud_layer_get_cover(), "[high_clouds]");
    situation_put_real(out, sky.cloud_field_get_size(), "[cloud_size]");
    out += '\n';
    situation_put_real(out, hub.fog_alt, "[fog_alt]");
    situation_put_real(out, hub.cloud_base, "[cloud_base]");
    situation_put_real(out, hub.cloud_high, "[cloud_high]");
    out += '\n';
    situation_put_real(out, sky.sky_precipitation(SkyPrecipitation::rain), "[rain]");
    situation_put_real(out, sky.sky_precipitation(SkyPrecipitation::hail), "[hail]");
    situation_put_real(out, sky.sky_precipitation(SkyPrecipitation::snow), "[snow]");
    put_flag(out, sky.sky_thunder(), "[thunder]");
    out += '\n';
    situation_put_int(out, sky.sky_volumetric_clouds(), "[volumetric]");
    situation_put_real(out, sky.sky_cloud_suck(), "[cloud_suck]");
    out += '\n';
    situation_put_real(out, hub.thermal_rd, "[thermal_rd]");
    situation_put_real(out, hub.thermal_vy, "[thermal_vy]");
    situation_put_int(out, hub.thermal_num, "[thermal_num]");
    out += '\n';
    situation_put_real(out, hub.buffet_cell_size, "[buffet_cell_size]");
    situation_put_real(out, hub.buffet_scale_x, "[buffet_scale_x]");
    situation_put_real(out, hub.buffet_scale_y, "[buffet_scale_y]");
    put_flag(out, a.use_buffet, "[use_buffet]");
    put_flag(out, a.see_field, "[see_field]");
    put_flag(out, a.see_thermals, "[see_thermals]");
    out += '\n';
    const SeaSettings sea = neighbours().sea->sea_settings();
    put_flag(out, a.use_waves, "[use_waves]");
    put_flag(out, a.use_refmap, "[use_refmap]");
    put_flag(out, a.use_refrac, "[use_refrac]");
    situation_put_real(out, neighbours().sea->sea_wave_height(), "[wave_height]");
    situation_put_real(out, sea.reflection, "[k_fresn]");
    situation_put_real(out, sea.min_cell, "[size_min]");
    situation_put_real(out, sea.bump, "[k_bump]");
    situation_put_real(out, hub.sea_colour[0], "[sea_r]");
    situation_put_real(out, hub.sea_colour[1], "[sea_g]");
    situation_put_real(out, hub.sea_colour[2], "[sea_b]");
    situation_put_real(out, hub.sea_level, "[tide_alt]");
    out += '\n';
}

// The arguments come as longitude, latitude, altitude, but the file has the altitude in the
// middle, since y is the height: 10, 50 and 300 are written as 10, 300, 50. The shared waypoints
// and the private routes both use this form.
void put_point(std::string& out, float longitude, float latitude, float altitude) {
    situation_put_position(out, longitude, "[waypoint_x]");
    situation_put_position(out, altitude, "[waypoint_y]");
    situation_put_position(out, latitude, "[waypoint_z]");
    out += '\n';
}

}  // namespace

// Fixed form with six decimals, for coordinates. A longitude of 123.456789 is written as
// 123.456787, the nearest float, while the six significant digits of situation_put_real would
// leave 123.457, some twenty metres off.
void situation_put_position(std::string& out, float value, const char* key) {
    put_formatted(out, value, std::chars_format::fixed, key);
}

// Six significant digits without trailing zeros: 0.25 stays "0.25", but 1500000 becomes "1.5e+06",
// so whatever reads these entries has to accept an exponent.
void situation_put_real(std::string& out, float value, const char* key) {
    put_formatted(out, value, std::chars_format::general, key);
}

void situation_put_int(std::string& out, long value, const char* key) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    put_line(out, text, key);
}

void situation_put_word(std::string& out, const char* text, const char* key) { put_line(out, text, key); }

// Builds the whole situation in memory and touches no file. Each list is preceded by its count,
// and the order of the blocks is part of the format.
std::string situation_text(const char* description) {
    std::string out;
    const SceneProxy& hub = scene_proxy();
    put_line(out, hub.scenery_name, "[scenery]");
    out += '\n';
    situation_put_position(out, hub.camera_longitude, "[camera_east]");
    situation_put_position(out, hub.camera_latitude, "[camera_north]");
    situation_put_position(out, hub.camera_altitude, "[camera_alt]");
    out += '\n';
    situation_put_real(out, hub.time_of_day, "[time_of_day]");
    situation_put_real(out, hub.day_counter, "[time_offset]");
    out += '\n';
    put_weather(out);

    // The count is held to 0..kMaxWaypoints before it is used. The same held value is written and
    // drives the loop, so the number in the file matches the points after it and the arrays are
    // not read past their end.
    const int waypoints = hub.waypoint_count < 0 ? 0 : hub.waypoint_count > kMaxWaypoints ? kMaxWaypoints : hub.waypoint_count;
    situation_put_int(out, waypoints, "[waypoints_num]");
    out += '\n';
    for (int i = 0; i < waypoints; ++i) put_point(out, hub.waypoint_x[i], hub.waypoint_z[i], hub.waypoint_alt[i]);

    int32_t flock_count = 0;
    Animal* const* flocks = scene_view_animals(flock_count);
    situation_put_int(out, flock_count, "[num_animals]");
    out += '\n';
    for (int32_t i = 0; i < flock_count; ++i) {
        out += flocks[i]->animal_kind();
        out += '\n';
    }
    out += '\n';

    const SceneView view = scene_view();
    // Without a vehicle table the count is 0, and the loops over vehicles below do nothing.
    const int count = view.vehicles ? view.vehicle_count : 0;
    // A full world runs to a few hundred kilobytes; growing the text line by
    // line copied it over and over, most of the save's time.
    constexpr size_t kPointBytes = 100, kVehicleBytes = 2048;
    // reserve takes the total capacity, hence the text written so far is added in. The byte counts
    // are estimates, not limits: a longer text still grows as usual.
    out.reserve(out.size() + size_t(waypoints) * kPointBytes +
                size_t(count) * (kVehicleBytes + size_t(kVehicleWaypoints) * kPointBytes) + 4096);
    situation_put_int(out, count, "[num_vehicles]");
    out += '\n';
    // The states are kept until after the vehicle blocks because the tows are written later from
    // them. Each vehicle is asked once, so its block and its tow describe the same moment.
    std::vector<VehicleSituation> states(static_cast<size_t>(count));
    int player = -1;
    for (int i = 0; i < count; ++i) {
        states[i] = vehicle_state(*view.vehicles[i]);
        put_vehicle(out, *view.vehicles[i], states[i]);
        // The player's vehicle is found by pointer. When there is none, or it is not in the table,
        // `player` stays -1 and the entries that belong to a player are left out further down.
        if (view.vehicles[i] == view.current_vehicle) player = i;
    }
    if (player >= 0) {
        // Counted from 1, so that 0 can stand for no player: table slot 2 is written as 3.
        // [tow_index], [index] and [private_waypoints] count from 0 instead.
        situation_put_int(out, player + 1, "[my_index]");
        put_flag(out, view.camera_attached, "[in_cockpit]");
    } else {
        situation_put_int(out, 0, "[my_index]");
        situation_put_int(out, 0, "[in_cokpit]");
    }
    out += '\n';
    situation_put_real(out, view.look_pitch, "[camera_alfa]");
    situation_put_real(out, view.look_yaw, "[camera_beta]");
    out += '\n';
    // This line is itself part of the file. The blocks after it appear only where they apply: a
    // vehicle with no tow or no private route writes nothing.
    out += "// additional data\n\n";

    // Tows come after the last vehicle because one may refer to a vehicle in a later slot than its
    // own.
    for (int i = 0; i < count; ++i) put_tow(out, i, states[i], count);
    if (player >= 0) {
        // Without an eye frame the camera's offset is written as zeros. Otherwise it is the
        // translation row of the frame's local matrix.
        Vec3 eye{0, 0, 0};
        if (SceneFrame* frame = view.current_vehicle->vehicle_eye_frame())
            eye = {frame->local._41, frame->local._42, frame->local._43};
        situation_put_position(out, eye.x, "[camera_dx]");
        situation_put_position(out, eye.y, "[camera_dy]");
        situation_put_position(out, eye.z, "[camera_dz]");
        // Outside the cockpit the chase view is on; the flag tells whether it is the padlock view.
        if (!view.camera_attached) situation_put_int(out, view.padlock ? 1 : 0, "[remote_view]");
        // One key for each radio from kRadioAdf to kRadioIls, in that order; widening the loop
        // needs more keys here.
        static const char* const kRadioKeys[] = {"[nav1]", "[nav2]", "[nav3]"};
        for (int radio = kRadioAdf; radio <= kRadioIls; ++radio) {
            int navaid = -1;
            // A radio that is not tuned writes no line. Navaid 0 is a valid one, so only negative
            // numbers are left out.
            if (scene_proxy_tuned_navaid(navaid, radio) && navaid >= 0)
                situation_put_int(out, navaid, kRadioKeys[radio - kRadioAdf]);
        }
        out += '\n';
    }
    for (int i = 0; i < count; ++i) {
        const VehicleWaypoints& route = view.vehicles[i]->waypoints;
        // Held to the route's array size like the shared waypoints above; a vehicle with an empty
        // route gets no block.
        const int n = route.count < 0 ? 0 : route.count > kVehicleWaypoints ? kVehicleWaypoints : route.count;
        if (!n) continue;
        situation_put_int(out, i, "[private_waypoints]");
        situation_put_int(out, n, "[waypoints_num]");
        out += '\n';
        for (int k = 0; k < n; ++k) put_point(out, route.longitude[k], route.latitude[k], route.altitude[k]);
        out += '\n';
    }
    // The line with "@" closes the entries. The description follows it unchanged to the end of the
    // text and may run over several lines; null adds nothing.
    out += "\n@\n";
    out += description ? description : "";
    return out;
}

// Writes the running world to `path`. On false the reason has been logged and, if `failure` is not
// null, stored there. The text is complete before the file is opened, so nothing is half built
// while it is open.
bool situation_save(const char* path, const char* description, std::string* failure) {
    // Without a scenery there is no place to come back to: nothing is written.
    const SceneProxy& hub = scene_proxy();
    if (!hub.scenery_loaded || !is_safe_name(hub.scenery_name)) {
        log_printf("Situation %s not saved: no scenery is loaded", path ? path : "");
        if (failure) *failure = "no scenery is loaded";
        return false;
    }
    const std::string text = situation_text(description);
    // A failed write leaves the last good file where it was.
    AtomicFile file;
    // The reason given below is read from errno, so an older error is cleared first. If it is
    // still 0 after a failure, the general sentence is used.
    errno = 0;
    bool ok = file.open(path);
    // A short write, as on a full disk, counts as a failure: the new file is discarded and never
    // reaches commit.
    if (ok && std::fwrite(text.data(), 1, text.size(), file.file()) != text.size()) {
        file.discard();
        ok = false;
    }
    if (ok) ok = file.commit();
    if (!ok) {
        const std::string why = errno ? std::strerror(errno) : "the file cannot be made there";
        log_printf("Failed to write %s: %s", path ? path : "", why.c_str());
        if (failure) *failure = why;
    }
    return ok;
}
