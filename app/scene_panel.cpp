// Choosing and loading the cockpit panel: the panel list file by vehicle
// type, its word pairs (value first, key second), and the panel folder it names.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/d3d_app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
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

// The pose and folder a list file describes.
struct PanelDescription {
    char folder[kPanelWordLength + 1] = {};
    float scale = 1.0f;
    float x = 0, y = 0, z = 0;
    float alfa = 0, beta = 0, gama = 1.0f;
};

// Reads word pairs until the end of the file. Each key word is tested for
// every known key, so one word may set several of them.
void read_panel_list(FILE* f, PanelDescription& d) {
    static_assert(kPanelWordLength == 119, "the scan widths below");
    char value[kPanelWordLength + 1];
    char key[kPanelWordLength + 1];
    for (;;) {
        value[0] = key[0] = '\0';
        if (std::fscanf(f, "%119s", value) != 1) break;
        if (std::fscanf(f, "%119s", key) != 1) break;
        const float number = static_cast<float>(std::atof(value));
        if (std::strstr(key, "panel_number")) {
            std::snprintf(d.folder, sizeof d.folder, "panel_%d", static_cast<int>(number));
        }
        if (std::strstr(key, "panel_name")) std::snprintf(d.folder, sizeof d.folder, "%s", value);
        if (std::strstr(key, "panel_scale")) d.scale = number;
        if (std::strstr(key, "panel_x")) d.x = number;
        if (std::strstr(key, "panel_y")) d.y = number;
        if (std::strstr(key, "panel_z")) d.z = number;
        if (std::strstr(key, "panel_alfa")) d.alfa = number;
        if (std::strstr(key, "panel_beta")) d.beta = number;
        if (std::strstr(key, "panel_gama")) d.gama = number;
    }
}

}  // namespace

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
    FILE* f = open_file(file, "r");
    if (!f) {
        log_printf("Failed to load %s", file);
        return false;
    }
    PanelDescription d;
    read_panel_list(f, d);
    std::fclose(f);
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

    D3DApp& a = scene.application();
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
