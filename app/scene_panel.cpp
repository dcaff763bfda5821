// Choosing and loading the cockpit panel: the panel list file by vehicle
// type, its word pairs (value first, key second), and the panel folder it names.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "platform/checked_number.h"
#include "platform/files.h"

namespace {

// Vehicle types with a choice of panel.
constexpr int32_t kTypeUltralight = 2;
constexpr int32_t kTypeAirplane = 4;
constexpr int32_t kTypeCar = 9;
constexpr int32_t kTypeBoat = kVehicleTypeBoat;
constexpr int32_t kTypeSubmarine = 11;
constexpr int32_t kVehicleTypes = 13;

// The panel of each vehicle type without its twin or sail variant.
constexpr const char* kPanelByType[kVehicleTypes] = {
    "panels\\hang_glider.cfg", "panels\\para_glider.cfg", "panels\\ultralight.cfg", "panels\\glider.cfg",
    "panels\\plane.cfg",       "panels\\trike.cfg",       "panels\\paraplane.cfg",  "panels\\autogyro.cfg",
    "panels\\helicopter.cfg",  "panels\\car.cfg",         "panels\\boat.cfg",       "panels\\sub.cfg",
    "panels\\balloon.cfg",
};
constexpr const char* kCompassPanel = "panels\\compass.cfg";

// The panel instruments of cars, boats and submarines read the water and the road.
bool player_is_surface_vehicle(const Scene& scene) {
    const Vehicle* v = scene.current_vehicle;
    return v && v->type >= kTypeCar && v->type <= kTypeSubmarine;
}

// Largest panel list file read, bytes: a handful of word pairs.
constexpr size_t kMaxPanelListFile = 64 * 1024;

// The next white-space separated word, at most kPanelWordLength characters:
// a longer word is split, the rest being the next word. False at the end.
bool next_panel_word(const char*& p, const char* end, char (&out)[kPanelWordLength + 1]) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t n = 0;
    while (p < end && n < kPanelWordLength && !std::isspace(static_cast<unsigned char>(*p))) out[n++] = *p++;
    out[n] = '\0';
    return n > 0;
}

// The float keys with their ranges, in the order they are tested.
struct PanelKey {
    const char* key;
    float PanelDescription::*member;
    float low, high;
};
constexpr PanelKey kPanelKeys[] = {
    {"panel_scale", &PanelDescription::scale, 0.001f, 1000},
    {"panel_x", &PanelDescription::x, -1000, 1000},
    {"panel_y", &PanelDescription::y, -1000, 1000},
    {"panel_z", &PanelDescription::z, -1000, 1000},
    {"panel_alfa", &PanelDescription::alfa, -360, 360},
    {"panel_beta", &PanelDescription::beta, -360, 360},
    {"panel_gama", &PanelDescription::gama, -360, 360},
};

}  // namespace

void parse_panel_list(const char* text, size_t size, PanelDescription& d, const char* name) {
    const char* p = text;
    const char* end = text ? text + size : text;
    char value[kPanelWordLength + 1];
    char key[kPanelWordLength + 1];
    while (next_panel_word(p, end, value) && next_panel_word(p, end, key)) {
        // A value that is not a number counts as 0.
        const double number = std::strtod(value, nullptr);
        char what[kPanelWordLength + 64];
        std::snprintf(what, sizeof what, "%s %s", name ? name : "panel list", key);
        if (std::strstr(key, "panel_number")) {
            int32_t n = 0;
            if (take_int_in_range(number, 0, 99999, n, what)) std::snprintf(d.folder, sizeof d.folder, "panel_%d", n);
        }
        if (std::strstr(key, "panel_name")) std::snprintf(d.folder, sizeof d.folder, "%s", value);
        for (const PanelKey& k : kPanelKeys)
            if (std::strstr(key, k.key)) (void)take_float_in_range(number, k.low, k.high, d.*k.member, what);
    }
}

const char* default_panel_file(const Vehicle* vehicle) {
    if (!vehicle || vehicle->type < 0 || vehicle->type >= kVehicleTypes) return kCompassPanel;
    switch (vehicle->type) {
        case kTypeUltralight:
        case kTypeAirplane:
            if (vehicle->vehicle_is_twin()) return "panels\\twin.cfg";
            break;
        case kTypeBoat:
            if (vehicle->vehicle_is_twin()) return "panels\\boat_twin.cfg";
            if (vehicle->vehicle_has_sail()) return "panels\\sail.cfg";
            break;
        default:
            break;
    }
    return kPanelByType[vehicle->type];
}

bool select_default_panel(Scene& scene, const char* file) {
    if (!file) file = default_panel_file(scene.current_vehicle);
    if (std::strcmp(file, scene.last_panel_file) == 0) return true;

    // The previous panel stays as it is (pose and remembered name) until the
    // new list file has been read.
    std::vector<uint8_t> text;
    if (!read_file(file, text, kMaxPanelListFile)) {
        log_printf("Failed to load %s", file);
        return false;
    }
    PanelDescription d;
    parse_panel_list(reinterpret_cast<const char*>(text.data()), text.size(), d, file);
    if (!is_safe_name(d.folder, kPanelWordLength)) {
        log_printf("Bad panel folder \"%s\" in %s", d.folder, file);
        return false;
    }

    Panel& panel = *scene.panel;
    panel.scale = d.scale;
    panel.x = d.x;
    panel.y = d.y;
    panel.z = d.z;
    panel.alfa = d.alfa;
    panel.beta = d.beta;
    panel.gama = d.gama;

    App& a = scene.application();
    a.keep_texture_format = 1;
    scene_proxy().surface_panel = player_is_surface_vehicle(scene) ? 1 : 0;
    const bool loaded = panel.panel_load(d.folder);
    a.keep_texture_format = 0;
    if (!loaded) {
        // Whatever the panel holds now is not what the old name described.
        scene.last_panel_file[0] = '\0';
        log_printf("Failed to load panel %s of %s", d.folder, file);
        return false;
    }
    std::snprintf(scene.last_panel_file, sizeof scene.last_panel_file, "%s", file);

    if (panel.frame) panel.frame->enabled = scene.panel_shown;
    scene_bind_panel_feeds(scene);
    return true;
}

void scene_toggle_default_panel(Scene& scene) {
    scene.panel_shown = !scene.panel_shown;
    if (scene.panel_shown) {
        // A panel shown again is read anew, so it shows its files and its
        // vehicle as they are now, with its knobs back at their start.
        scene.last_panel_file[0] = '\0';
        (void)select_default_panel(scene, nullptr);  // a panel that does not load is logged
    }
    if (scene.panel->frame) scene.panel->frame->enabled = scene.panel_shown;
}
