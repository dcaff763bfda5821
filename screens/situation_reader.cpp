// The situation reader: one value and one key word per entry, whole lines
// only for names and the keyed tail. The file's vehicles are mapped to the
// table slots they got, so a vehicle that does not load leaves every other
// reference (seat, tows, routes) pointing where it did.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/vehicle_index.h"
#include "app/vehicle_situation.h"
#include "app/world_air.h"
#include "platform/fault_lines.h"
#include "platform/files.h"
#include "screens/screens.h"
#include "screens/situation_windows_local.h"
#include "screens/situation_world.h"

namespace {

// Larger files are no situation the writer made; read only this much.
constexpr size_t kMaxFileBytes = 4u << 20;
// Longest line the reader keeps (names), characters.
constexpr size_t kLineLength = 127;

bool contains(std::string_view text, const char* part) { return text.find(part) != std::string_view::npos; }

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

// The shortest bytes a count's items take in a file (words of one character
// and one separator): a count past what the rest of the file can hold is no
// count the writer made.
constexpr size_t kPointBytes = 12;     // three value/key pairs
constexpr size_t kFlockBytes = 2;      // a name and its newline
constexpr size_t kVehicleBytes = 122;  // two name lines and 30 value/key pairs

// How far the camera and the vehicles may lie outside the named scenery's bounds, degrees.
constexpr float kSceneryMargin = 2.0f;

// The value word as it goes into a log line: cut short, control bytes as '?'.
std::string shown(std::string_view w) {
    std::string out(w.substr(0, 24));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return out;
}

// A value the file gives, or the fallback when it is none; a value that is
// not finite or lies outside lo..hi keeps the fallback with one line naming it
// (counted with the file's faults).
float parse_real(FaultLines& faults, std::string_view w, float fallback, const char* what, float lo = -1e30f,
                 float hi = 1e30f) {
    float v = fallback;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec == std::errc::result_out_of_range || std::isinf(v) || std::isnan(v)) {
        faults.log("Situation value %s %s is not finite: its default is kept", what, shown(w).c_str());
        return fallback;
    }
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) {
        // from_chars takes no "nan" or "inf" spelt otherwise; either way no number.
        if (contains(w, "nan") || contains(w, "inf") || contains(w, "NAN") || contains(w, "INF"))
            faults.log("Situation value %s %s is not finite: its default is kept", what, shown(w).c_str());
        return fallback;
    }
    if (v < lo || v > hi) {
        faults.log("Situation value %s %s is outside %g..%g: its default is kept", what, shown(w).c_str(), double(lo),
                   double(hi));
        return fallback;
    }
    return v;
}

// An integer the file gives, or the fallback; a word that is no integer in
// lo..hi keeps the fallback with one line naming it (none when `what` is null
// or the word is missing).
long parse_integer(FaultLines& faults, std::string_view w, long fallback, const char* what = nullptr,
                   long lo = -1000000000L, long hi = 1000000000L) {
    long v = fallback;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        v = w.size() && w[0] == '-' ? -2000000000L : 2000000000L;
    } else if (r.ec != std::errc() || r.ptr != w.data() + w.size()) {
        if (what && !w.empty())
            faults.log("Situation value %s %s is not an integer: its default is kept", what, shown(w).c_str());
        return fallback;
    }
    if (v < lo || v > hi) {
        if (what)
            faults.log("Situation value %s %s is outside %ld..%ld: its default is kept", what, shown(w).c_str(), lo,
                       hi);
        return fallback;
    }
    return v;
}

// The file as words and lines over one buffer, with the count of its faults.
class Cursor {
public:
    Cursor(std::string text, FaultLines& faults) : text_(std::move(text)), faults_(faults) {}
    bool at_end() const { return at_ >= text_.size(); }
    FaultLines& faults() const { return faults_; }

    std::string_view word() {
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
        const size_t start = at_;
        while (at_ < text_.size() && !is_space(text_[at_])) ++at_;
        return std::string_view(text_).substr(start, at_ - start);
    }
    // The rest of the present line (after what words took), without the newline, cut to kLineLength.
    std::string line() {
        const size_t end = std::min(text_.find('\n', at_), text_.size());
        std::string out = text_.substr(at_, end - at_);
        at_ = end < text_.size() ? end + 1 : end;
        if (!out.empty() && out.back() == '\r') out.pop_back();
        if (out.size() > kLineLength) out.resize(kLineLength);
        return out;
    }
    // The next line holding more than blanks.
    std::string non_empty_line() {
        while (!at_end()) {
            std::string l = line();
            if (l.find_first_not_of(" \t") != std::string::npos) return l;
        }
        return {};
    }
    // Skips the end of the line the last word lay on.
    void end_line() { (void)line(); }

    // One entry: a value word, then its key (kept for the checks that compare it).
    std::string_view pair() {
        const std::string_view w = word();
        key_ = word();
        return w;
    }
    float real(float fallback, const char* what, float lo = -1e30f, float hi = 1e30f) {
        return parse_real(faults_, pair(), fallback, what, lo, hi);
    }
    int integer(int fallback) { return static_cast<int>(parse_integer(faults_, pair(), fallback)); }
    // An integer in lo..hi, else the fallback with one line naming it.
    int integer(int fallback, const char* what, long lo, long hi) {
        return static_cast<int>(parse_integer(faults_, pair(), fallback, what, lo, hi));
    }
    bool flag(bool fallback) { return integer(fallback ? 1 : 0) != 0; }
    // A count of items of at least `item_bytes` each, or -1 (one line when
    // `log` is set) for one that is no integer or more than the rest of the
    // file can hold.
    long count(const char* what, size_t item_bytes, bool log) {
        const std::string_view w = pair();
        const long most = static_cast<long>(std::min<size_t>((text_.size() - at_) / item_bytes, 1000000000u));
        long v = -1;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size() || v < 0 || v > most) {
            if (log)
                faults_.log("Situation value %s %s is no count the file can hold (0..%ld)", what, shown(w).c_str(),
                            most);
            return -1;
        }
        return v;
    }
    std::string_view key() const { return key_; }

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    std::string text_;
    FaultLines& faults_;
    size_t at_ = 0;
    std::string_view key_;
};


// First word of a line.
std::string first_word(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "folder" or "folder#skin", each part a safe name.
bool safe_load_name(const std::string& text) {
    const size_t hash = text.find('#');
    if (hash == std::string::npos) return is_safe_name(text.c_str());
    return is_safe_name(text.substr(0, hash).c_str()) && is_safe_name(text.substr(hash + 1).c_str());
}

bool read_whole(const char* path, std::string& out) {
    FILE* f = open_file(path, "rb");
    if (!f) return false;
    // As much as the file holds, up to the limit: a buffer of the limit for
    // every file made each load cost as much as the largest file.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    out.resize(size >= 0 && size_t(size) < kMaxFileBytes ? size_t(size) : kMaxFileBytes);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    return true;
}

void read_weather(Cursor& in) {
    SceneProxy& hub = scene_proxy();
    App& a = app();
    Sky& sky = *neighbours().sky;
    const float direction = in.real(hub.wind_direction, "[wind_beta]", -kTwoPi, kTwoPi);
    const float speed = in.real(hub.wind_speed, "[wind_speed]", 0, 25.5f);
    hub.scene_proxy_set_wind(speed, direction);
    hub.fog_air = in.real(hub.fog_air, "[fog_air]", 1, 30000);
    hub.fog_sea = in.real(hub.fog_sea, "[fog_sea]", 1, 1000);
    hub.fog_max = in.real(hub.fog_max, "[fog_max]", 1, 200000);
    sky.cloud_field_set_cover(in.real(0, "[low_clouds]", 0, 1));
    sky.cloud_layer_set_cover(in.real(0, "[high_clouds]", 0, 1));
    sky.cloud_field_set_size(in.real(1000, "[cloud_size]", 0, 2550));
    hub.fog_alt = in.real(hub.fog_alt, "[fog_alt]", 0, 6375);
    hub.cloud_base = in.real(hub.cloud_base, "[cloud_base]", 0, 6375);
    hub.cloud_high = in.real(hub.cloud_high, "[cloud_high]", 0, 12750);
    sky.sky_set_precipitation(SkyPrecipitation::rain, in.real(0, "[rain]", 0, 1));
    sky.sky_set_precipitation(SkyPrecipitation::hail, in.real(0, "[hail]", 0, 1));
    sky.sky_set_precipitation(SkyPrecipitation::snow, in.real(0, "[snow]", 0, 1));
    sky.sky_set_thunder(in.flag(false));
    sky.sky_set_volumetric_clouds(in.integer(sky.sky_volumetric_clouds(), "[volumetric]", 0, 51));
    sky.sky_set_cloud_suck(in.real(sky.sky_cloud_suck(), "[cloud_suck]", 0, 25.5f));
    hub.thermal_rd = in.real(hub.thermal_rd, "[thermal_rd]", 0, 255);
    hub.thermal_vy = in.real(hub.thermal_vy, "[thermal_vy]", 0, 25.5f);
    hub.thermal_num = in.integer(hub.thermal_num, "[thermal_num]", 0, 255);
    scene_proxy_apply_thermal_settings();
    hub.buffet_cell_size = in.real(hub.buffet_cell_size, "[buffet_cell_size]", 1, 25.5f);
    hub.buffet_scale_x = in.real(hub.buffet_scale_x, "[buffet_scale_x]", 0, 10.2f);
    hub.buffet_scale_y = in.real(hub.buffet_scale_y, "[buffet_scale_y]", 0, 10.2f);
    a.use_buffet = in.flag(a.use_buffet);
    a.see_field = in.flag(a.see_field);
    a.see_thermals = in.flag(a.see_thermals);
    if (a.see_field) sky.sky_fill_streaks(false);
    if (a.see_thermals) neighbours().land->land_spawn_random_thermals();
    a.use_waves = in.flag(a.use_waves);
    a.use_refmap = in.flag(a.use_refmap);
    a.use_refrac = in.flag(a.use_refrac);
    Sea& sea = *neighbours().sea;
    const float wave_height = in.real(sea.sea_wave_height(), "[wave_height]", 0, 12.75f);
    SeaSettings settings = sea.sea_settings();
    settings.reflection = in.real(settings.reflection, "[k_fresn]", 0, 1);
    settings.min_cell = in.real(settings.min_cell, "[size_min]", 0, 25.5f);
    settings.bump = in.real(settings.bump, "[k_bump]", 0, 1);
    static const char* const kColourKeys[] = {"[sea_r]", "[sea_g]", "[sea_b]"};
    for (int i = 0; i < 3; ++i) hub.sea_colour[i] = in.real(hub.sea_colour[i], kColourKeys[i], 0, 1);
    hub.sea_level = in.real(hub.sea_level, "[tide_alt]", -1000, 10000);

    neighbours().loading_screen->loading_text("Loading Sea");
    sea.sea_set_settings(settings);
    sea.sea_set_wave_height(wave_height);
    sea.sea_init_spectrum();
    sea.sea_build_lookup_textures();
    neighbours().land->land_update_terrain_detail();
}

// Longitude and latitude on the globe and altitude between the deepest sea
// floor and the upper air.
constexpr float kLowest = -1000.0f, kHighest = 100000.0f;

// Reads `count` points into a route of at most `room`; the rest are read and dropped.
template <typename Store>
int read_points(Cursor& in, long count, int room, Store store) {
    int kept = 0;
    for (long i = 0; i < count && !in.at_end(); ++i) {
        const float x = in.real(0, "[waypoint_x]", -180, 180);
        const float y = in.real(0, "[waypoint_y]", kLowest, kHighest);
        const float z = in.real(0, "[waypoint_z]", -90, 90);
        if (kept < room) store(kept++, x, z, y);
    }
    if (count > room) in.faults().log("Situation route of %ld points: the first %d are kept", count, room);
    return kept;
}

// The bounds of the scenery a file names, degrees; known false when the
// index has none (the scenery loaded without an index entry).
struct SceneryPlace {
    bool known = false;
    float west = 0, south = 0, east = 0, north = 0;
    bool near(float longitude, float latitude) const {
        return !known || (longitude >= west - kSceneryMargin && longitude <= east + kSceneryMargin &&
                          latitude >= south - kSceneryMargin && latitude <= north + kSceneryMargin);
    }
};

// The scenery of that name in the land's index or, failing that, the loaded
// one; false for a name neither knows.
bool find_scenery(const std::string& name, SceneryPlace& place) {
    if (!is_safe_name(name.c_str())) return false;
    const Land& land = *neighbours().land;
    for (int32_t i = 0; i < land.land_scenery_count(); ++i) {
        const char* entry = nullptr;
        float w = 0, s = 0, e = 0, n = 0;
        if (land.land_scenery_entry(i, entry, w, s, e, n) && entry && strcasecmp(entry, name.c_str()) == 0) {
            place = SceneryPlace{true, w, s, e, n};
            return true;
        }
    }
    const SceneProxy& hub = scene_proxy();
    return hub.scenery_loaded && strcasecmp(name.c_str(), hub.scenery_name) == 0;
}

// One file vehicle: its table slot (-1 when it did not load) and its state.
struct FileVehicle {
    Vehicle* vehicle = nullptr;
    VehicleSituation state;
};

// The 30 entries of a vehicle block after its two name lines.
void read_vehicle_block(Cursor& in, VehicleSituation& s, float geo[3]) {
    geo[0] = in.real(0, "[east]", -180, 180);
    geo[1] = in.real(0, "[north]", -90, 90);
    geo[2] = in.real(0, "[alt]", kLowest, kHighest);
    s.pitch = in.real(0, "[gama]", -2 * kTwoPi, 2 * kTwoPi);
    s.heading = in.real(0, "[beta]", -2 * kTwoPi, 2 * kTwoPi);
    s.roll = in.real(0, "[phi]", -2 * kTwoPi, 2 * kTwoPi);
    s.velocity = in.real(0, "[velocity]", -2000, 2000);
    s.omega = in.real(0, "[omega]", -10000, 10000);
    s.rpm = in.real(0, "[rpm_act]", -100000, 100000);
    s.fuel = in.real(0, "[fuel_left]", 0, 1e7f);
    for (int i = 0; i < 3; ++i) {
        const std::string_view value = in.pair();
        const std::string_view key = in.key();
        FaultLines& f = in.faults();
        if (contains(key, "[ballast]")) s.ballast = parse_real(f, value, 0, "[ballast]", -1e7f, 1e7f);
        else if (contains(key, "[volume]")) s.volume = parse_real(f, value, 0, "[volume]", 0, 1e7f);
        else if (contains(key, "[temp]")) s.temperature = parse_real(f, value, 0, "[temp]", -100, 1000);
        else if (contains(key, "[docked]")) s.docked = parse_integer(f, value, 0) != 0;
        else if (contains(key, "[sailb_reef]")) s.sail_reef[0] = parse_real(f, value, 0, "[sailb_reef]", 0, 1);
        else if (contains(key, "[sails_reef]")) s.sail_reef[1] = parse_real(f, value, 0, "[sails_reef]", 0, 1);
    }
    s.control_rpm = in.real(0, "[control_rpm]", -1, 1);
    s.control_pitch = in.real(0, "[control_pitch]", -1, 1);
    s.control_mixture = in.real(0, "[control_mixture]", -1, 1);
    s.trim = in.real(0, "[trim_angle]", -kPi, kPi);
    s.auto_altitude = in.real(0, "[auto_alt]", kLowest, kHighest);
    s.auto_heading = in.real(0, "[auto_beta]", -2 * kTwoPi, 2 * kTwoPi);
    s.pilot_flags = in.integer(0, "[pilot_flags]", 0, 0x7FFFFFFF);
    s.brakes = in.flag(false);
    s.engine = in.flag(false);
    s.gear = in.flag(false);
    s.pilot_figure = in.flag(false);
    s.light = in.flag(false);
    s.flaps_stage = in.integer(0, "[flaps_stage]", 0, 1000);
    s.airbrakes_stage = in.integer(0, "[abrakes_stage]", 0, 1000);
}

// Places the vehicle's root frame at the file's point and hands it the
// values the face itself keeps.
void place_vehicle(Vehicle& v, const float geo[3], int next_waypoint, int weapon, float control_rpm,
                   float control_pitch, float control_mixture) {
    if (SceneFrame* frame = v.vehicle_position_frame()) {
        float x = 0, z = 0;
        neighbours().land->land_geo_to_scene(geo[0], geo[1], x, z);
        frame->scene_frame_set_position(x, geo[2] - scene_proxy().origin_offset[1], z);
    }
    v.waypoints.next = std::clamp(next_waypoint, 0, kVehicleWaypoints - 1);
    v.current_weapon = std::clamp(weapon, 0, std::max(0, v.weapon_count - 1));
    v.controls[kInputThrottle] = control_rpm;
    // The second and third throttles follow the first, as the file keeps one.
    v.controls[kInputThrottle1] = control_rpm;
    v.controls[kInputThrottle2] = control_rpm;
    v.controls[kInputPropellerPitch] = control_pitch;
    v.controls[kInputMixture] = control_mixture;
}

// Maps a file's vehicle index to its table vehicle; null for one that did
// not load or an index outside the file.
Vehicle* table_vehicle(const std::vector<FileVehicle>& vehicles, long index) {
    return index >= 0 && index < static_cast<long>(vehicles.size()) ? vehicles[index].vehicle : nullptr;
}

SituationTow tow_kind(const std::string& word) {
    if (word == "ground") return SituationTow::ground;
    if (word == "anchor") return SituationTow::anchor;
    if (word == "fixed") return SituationTow::fixed;
    if (word == "aerial") return SituationTow::aerial;
    if (word == "naval") return SituationTow::naval;
    return SituationTow::none;
}

// The rest of a tow entry after its kind word: for the vehicle `owner` (a file index).
void read_tow(Cursor& in, std::vector<FileVehicle>& vehicles, long owner, SituationTow kind) {
    VehicleSituation scratch;
    VehicleSituation& s = owner >= 0 && owner < static_cast<long>(vehicles.size()) ? vehicles[owner].state : scratch;
    int other = -1;
    if (kind == SituationTow::ground) {
        s.tow_length = in.real(0, "[length]", 0, 10000);
        s.tow_force = in.real(0, "[force]", 0, 1e8f);
        s.tow_speed = in.real(0, "[speed]", -100, 100);
    } else if (kind != SituationTow::anchor) {
        other = in.integer(-1);
        s.tow_length = in.real(0, "[length]", 0, 10000);
        s.tow_force = in.real(0, "[force]", 0, 1e8f);
    }
    s.tow = kind;
    s.tow_vehicle = -1;
    if (kind == SituationTow::fixed || kind == SituationTow::aerial || kind == SituationTow::naval) {
        // The hooked vehicle by its table slot; a hook that did not load holds nothing.
        Vehicle* hooked = table_vehicle(vehicles, other);
        for (size_t i = 0; hooked && i < vehicles.size(); ++i)
            if (vehicles[i].vehicle == hooked) s.tow_vehicle = static_cast<int>(i);
        if (s.tow_vehicle < 0) s.tow = SituationTow::none;
    }
}

// What the keyed tail tells of the player's seat: the radios (navaid by
// radio 1-3, -1 none), tuned once the player's panel exists, and the chase
// view's padlock flag (-1 when the file gives none).
struct PlayerTail {
    int radios[4] = {-1, -1, -1, -1};
    int remote_view = -1;
};

// The keyed tail: tows, the player's eye, view and radios, private routes.
void read_tail(Cursor& in, std::vector<FileVehicle>& vehicles, long player, PlayerTail& tail) {
    while (!in.at_end()) {
        const std::string line = in.line();
        if (contains(line, "//")) continue;
        Cursor words(line, in.faults());
        const std::string first(words.word());
        const std::string second(words.word());
        if (second == "[tow_index]") {
            const long owner = parse_integer(in.faults(), first, -1);
            const std::string kind(in.word());
            (void)in.word();  // "[tow]"
            in.end_line();
            read_tow(in, vehicles, table_vehicle(vehicles, owner) ? owner : -1, tow_kind(kind));
        } else if (second == "[tow]") {
            if (table_vehicle(vehicles, player)) read_tow(in, vehicles, player, tow_kind(first));
        } else if (second == "[private_waypoints]") {
            const long owner = parse_integer(in.faults(), first, -1);
            const long count = std::max(0L, in.count("[waypoints_num]", kPointBytes, true));
            Vehicle* v = table_vehicle(vehicles, owner);
            VehicleWaypoints scratch;
            VehicleWaypoints& route = v ? v->waypoints : scratch;
            route.count = read_points(in, count, kVehicleWaypoints, [&](int k, float lon, float lat, float alt) {
                route.longitude[k] = lon, route.latitude[k] = lat, route.altitude[k] = alt;
            });
            if (v) scene_proxy_copy_player_waypoints();
        } else if (Vehicle* p = table_vehicle(vehicles, player)) {
            if (SceneFrame* eye = p->vehicle_eye_frame()) {
                // The eye sits within the vehicle, a few metres from its origin.
                float* axis = second == "[camera_dx]"   ? &eye->local._41
                              : second == "[camera_dy]" ? &eye->local._42
                              : second == "[camera_dz]" ? &eye->local._43
                                                        : nullptr;
                if (axis) *axis = parse_real(in.faults(), first, *axis, second.c_str(), -100, 100);
            }
            if (second == "[remote_view]") tail.remote_view = parse_integer(in.faults(), first, 0) > 0 ? 1 : 0;
            const int radio = second == "[nav1]" ? 1 : second == "[nav2]" ? 2 : second == "[nav3]" ? 3 : 0;
            const long navaid = parse_integer(in.faults(), first, -1);
            if (radio && navaid >= 0) tail.radios[radio] = static_cast<int>(navaid);
        }
    }
}

// A vehicle's place on the globe near the scenery, else the camera's with one line.
void keep_near(const SceneryPlace& place, const char* name, float geo[3]) {
    if (place.near(geo[0], geo[1])) return;
    const SceneProxy& hub = scene_proxy();
    log_printf("Situation vehicle [%s] at %.3f, %.3f lies far from its scenery: it starts at the camera", name,
               double(geo[0]), double(geo[1]));
    geo[0] = hub.camera_longitude;
    geo[1] = hub.camera_latitude;
}

// The file after its fifth entry's key named the date: everything but the
// camera. `usable` tells, by file index, which vehicles the check found whole
// and known.
void read_world(Cursor& in, SituationWorld& world, const SceneryPlace& place, const std::vector<bool>& usable) {
    SceneProxy& hub = scene_proxy();
    LoadingScreen& loading = *neighbours().loading_screen;
    loading.loading_begin();
    loading.loading_text("Loading Weather");
    read_weather(in);

    const long waypoints = std::max(0L, in.count("[waypoints_num]", kPointBytes, true));
    hub.waypoint_count = read_points(in, waypoints, kMaxWaypoints, [&](int k, float lon, float lat, float alt) {
        hub.waypoint_x[k] = lon, hub.waypoint_z[k] = lat, hub.waypoint_alt[k] = alt;
    });
    scene_proxy_refresh_waypoint_markers();

    // The scene's tables take so many; without a scene nothing limits them here.
    const SceneView view = scene_view();
    loading.loading_text("Loading Animals");
    const long flocks = std::max(0L, in.count("[num_animals]", kFlockBytes, true));
    const long flock_room = view.present ? view.flock_slots : flocks;
    if (flocks > flock_room) log_printf("Situation of %ld animal flocks: the first %ld are kept", flocks, flock_room);
    in.end_line();
    for (long i = 0; i < flocks && !in.at_end(); ++i) {
        const std::string kind = first_word(in.non_empty_line());
        if (i < flock_room && is_safe_name(kind.c_str())) world.situation_add_flock(kind.c_str());
    }

    const long count = std::max(0L, in.count("[num_vehicles]", kVehicleBytes, true));
    const long vehicle_room = view.present ? view.vehicle_slots : count;
    if (count > vehicle_room) log_printf("Situation of %ld vehicles: the first %ld are kept", count, vehicle_room);
    in.end_line();
    std::vector<FileVehicle> vehicles;
    for (long i = 0; i < count && !in.at_end(); ++i) {
        const std::string name = in.non_empty_line();
        const std::string follows = first_word(in.line());
        char text[kLoadingMessageSize];
        std::snprintf(text, sizeof text, "Loading [%s]", name.c_str());
        loading.loading_text(text);
        FileVehicle fv;
        const bool whole = size_t(i) < usable.size() && usable[size_t(i)];
        fv.vehicle = whole && i < vehicle_room ? world.situation_add_vehicle(name.c_str()) : nullptr;
        if (!fv.vehicle) in.faults().log("Failed to load vehicle [%s]", name.c_str());
        float geo[3] = {};
        read_vehicle_block(in, fv.state, geo);
        const int next_waypoint = in.integer(0, "[next_waypoint]", 0, kVehicleWaypoints - 1);
        const int weapon = in.integer(0, "[current_weapon]", 0, 1000);
        fv.state.progress = in.integer(0, "[replay_pos]", 0, 1000000000);
        std::snprintf(fv.state.load_name, sizeof fv.state.load_name, "%s", name.c_str());
        std::snprintf(fv.state.follows, sizeof fv.state.follows, "%s", follows.c_str());
        if (fv.vehicle) {
            keep_near(place, name.c_str(), geo);
            place_vehicle(*fv.vehicle, geo, next_waypoint, weapon, fv.state.control_rpm, fv.state.control_pitch,
                          fv.state.control_mixture);
        }
        vehicles.push_back(fv);
    }

    // The player's vehicle by its place in the file, 0 for none: an index the
    // file cannot mean is refused, and the first vehicle is the player's.
    const long player = in.integer(vehicles.empty() ? 0 : 1, "[my_index]", 0, long(vehicles.size())) - 1L;
    const bool cockpit = in.flag(false);
    const float look_pitch = in.real(0, "[camera_alfa]", -kPi, kPi);
    const float look_yaw = in.real(0, "[camera_beta]", -2 * kTwoPi, 2 * kTwoPi);
    world.situation_set_look(look_pitch, look_yaw);
    if (hub.waypoint_count) {
        for (FileVehicle& fv : vehicles) {
            if (!fv.vehicle) continue;
            VehicleWaypoints& route = fv.vehicle->waypoints;
            route.count = hub.waypoint_count;
            for (int k = 0; k < hub.waypoint_count; ++k)
                route.longitude[k] = hub.waypoint_x[k], route.latitude[k] = hub.waypoint_z[k],
                route.altitude[k] = hub.waypoint_alt[k];
        }
        scene_proxy_copy_player_waypoints();
    }
    in.end_line();
    PlayerTail tail;
    read_tail(in, vehicles, table_vehicle(vehicles, player) ? player : -1, tail);

    // Each vehicle takes its state once its tows are known.
    for (FileVehicle& fv : vehicles)
        if (fv.vehicle) (void)fv.vehicle->vehicle_controls().vehicle_situation(fv.state, true);
    if (Vehicle* p = table_vehicle(vehicles, player)) {
        const int view = cockpit                ? kSituationCockpitView
                         : tail.remote_view > 0 ? kSituationPadlockView
                                                : kSituationChaseView;
        world.situation_seat_player(*p, view);
        // The panel refuses an index outside its navaid table.
        for (int radio = 1; radio <= 3; ++radio)
            if (tail.radios[radio] >= 0) (void)scene_proxy_tune_navaid(tail.radios[radio], radio);
    }
    loading.loading_end();
}

// Whether the file can be flown before anything of the world is touched: a
// scenery the index (or the loaded one) knows, and when it names vehicles at
// least one whole block of a vehicle the index knows. `usable` gets, by file
// index, the vehicles worth adding; `reason` why the file is refused.
bool check_file(std::string text, FaultLines& faults, SceneryPlace& place, std::vector<bool>& usable,
                std::string& reason) {
    Cursor in(std::move(text), faults);
    const std::string scenery = first_word(in.non_empty_line());
    if (!find_scenery(scenery, place)) {
        reason = "it names no scenery that is installed (\"" + shown(scenery) + "\")";
        return false;
    }
    for (int i = 0; i < 5; ++i) (void)in.pair();
    if (in.key() != "[time_offset]") return true;  // the camera alone
    constexpr int kWeatherEntries = 37;
    for (int i = 0; i < kWeatherEntries; ++i) (void)in.pair();
    const long points = in.count("", kPointBytes, false);
    for (long i = 0; i < 3 * points && !in.at_end(); ++i) (void)in.pair();
    const long flocks = in.count("", kFlockBytes, false);
    in.end_line();
    for (long i = 0; i < flocks && !in.at_end(); ++i) (void)in.non_empty_line();
    // Without a count of its vehicles the file's vehicles cannot be told apart.
    const long count = in.count("[num_vehicles]", kVehicleBytes, true);
    if (count < 0) {
        reason = "its vehicle count is not one the file can hold";
        return false;
    }
    in.end_line();
    bool any = false;
    for (long i = 0; i < count && !in.at_end(); ++i) {
        const std::string name = in.non_empty_line();
        const std::string follows = first_word(in.line());
        bool whole = true;
        constexpr int kBlockEntries = 30;
        for (int k = 0; k < kBlockEntries; ++k) whole = !in.pair().empty() && !in.key().empty() && whole;
        if (!whole) faults.log("Situation vehicle [%s]: its block is cut short", shown(name).c_str());
        const size_t hash = name.find('#');
        const bool known = safe_load_name(name) && (follows.empty() || is_safe_name(follows.c_str())) &&
                           find_vehicle_type(name.substr(0, hash).c_str()) != nullptr;
        usable.push_back(whole && known);
        any = any || (whole && known);
    }
    if (count > 0 && !any) {
        reason = "none of its vehicles can be loaded";
        return false;
    }
    return true;
}

}  // namespace

bool situation_load(SituationWorld& world, const char* path, std::string* refusal) {
    std::string text;
    if (!path || !read_whole(path, text)) {
        log_printf("Cannot read situation %s", path ? path : "(none)");
        if (refusal) *refusal = "the file cannot be read";
        scene_proxy_apply_sound_volumes();
        return false;
    }
    // A file that cannot be flown leaves the player where they are.
    // The file's faults, from its check and its reading, are counted together.
    FaultLines faults(path);
    SceneryPlace place;
    std::vector<bool> usable;
    std::string reason;
    if (!check_file(text, faults, place, usable, reason)) {
        faults.finish();
        log_printf("Situation %s refused: %s", path, reason.c_str());
        if (refusal) *refusal = reason;
        scene_proxy_apply_sound_volumes();
        return false;
    }
    // The situation's own picture, when it has one, stands behind its loading.
    std::string picture = path;
    const size_t txt = picture.rfind(".txt");
    const bool own_picture = txt != std::string::npos && is_file(picture.replace(txt, 4, ".jpg").c_str());
    LoadingScreen& loading = *neighbours().loading_screen;
    if (own_picture) loading.loading_picture(picture.c_str());

    SceneProxy& hub = scene_proxy();
    world.situation_clear();
    hub.waypoint_count = 0;
    std::fill(std::begin(hub.waypoint_x), std::end(hub.waypoint_x), 0.0f);
    std::fill(std::begin(hub.waypoint_z), std::end(hub.waypoint_z), 0.0f);
    std::fill(std::begin(hub.waypoint_alt), std::end(hub.waypoint_alt), 0.0f);
    app().paused = 0;
    hub.sim_rate = 1.0f;

    Cursor in(std::move(text), faults);
    const std::string scenery = first_word(in.non_empty_line());
    // Sceneries are folder names; the reader compares them without regard to case.
    if (!app().use_scn_scan && strcasecmp(scenery.c_str(), hub.scenery_name) != 0)
        world.situation_load_scenery(scenery.c_str());

    float longitude = in.real(hub.camera_longitude, "[camera_east]", -180, 180);
    float latitude = in.real(hub.camera_latitude, "[camera_north]", -90, 90);
    const float altitude = in.real(hub.camera_altitude, "[camera_alt]", kLowest, kHighest);
    if (!place.near(longitude, latitude)) {
        log_printf("Situation camera at %.3f, %.3f lies far from scenery %s: it starts over its middle",
                   double(longitude), double(latitude), scenery.c_str());
        longitude = (place.west + place.east) / 2;
        latitude = (place.south + place.north) / 2;
    }
    hub.time_of_day = in.real(hub.time_of_day, "[time_of_day]", 0, 24);
    // The date counts 24 a year from 2005; a century of them is the calendar's reach.
    const float date = in.real(hub.day_counter, "[time_offset]", 0, 2400);
    if (in.key() != "[time_offset]") {
        // A short file of the camera alone flies now, by the computer's clock.
        (void)hub.scene_proxy_set_clock_from_pc(true, true);
        scene_proxy_set_world_position(longitude, latitude, altitude);
    } else {
        hub.day_counter = date;
        hub.wrap_time_of_day();
        scene_proxy_set_world_position(longitude, latitude, altitude);
        read_world(in, world, place, usable);
    }
    if (own_picture) loading.loading_picture(nullptr);
    scene_proxy_apply_sound_volumes();
    neighbours().net->net_send_state();
    return true;
}

bool situation_head(const char* path, std::string& scenery, std::string& key, float& longitude, float& latitude) {
    std::string text;
    if (!path || !read_whole(path, text)) return false;
    FaultLines faults(path);
    Cursor in(std::move(text), faults);
    Cursor first(in.non_empty_line(), faults);
    scenery = std::string(first.word());
    key = std::string(first.word());
    longitude = in.real(0.0f, "[camera_east]");
    latitude = in.real(0.0f, "[camera_north]");
    return true;
}

namespace {
// The world situations are read into: the run's own do-nothing one until the wiring sets another.
struct SituationWorlds {
    SituationWorld absent;
    SituationWorld* current = &absent;
};
SituationWorlds& worlds() { return current_run().part<SituationWorlds>(); }
}  // namespace

SituationWorld& situation_world() { return *worlds().current; }

void set_situation_world(SituationWorld* world) { worlds().current = world ? world : &worlds().absent; }
