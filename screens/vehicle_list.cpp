// The scene list, the vehicle picture, the player's vehicle's removal, typed
// numbers and the replay file's head as the vehicle windows share them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/neighbours.h"
#include "app/faces/net_session.h"
#include "app/scene_forwarding.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "screens/screens_local.h"
#include "screens/vehicle_windows_local.h"

namespace {

// Vehicle type codes of the vehicles that only rest on a surface.
constexpr int32_t kCar = 9, kSubmarine = 11;

// Pointers are compared, so the result is the vehicle's place in this view. It is -1 when there is
// no current vehicle or the view doesn't list it, and an empty slot never matches.
int current_index(const SceneView& view) {
    for (int i = 0; i < view.vehicle_count; ++i)
        if (view.current_vehicle && view.vehicles[i] == view.current_vehicle) return i;
    return -1;
}

}  // namespace

bool vehicle_scene_list_refresh(GuiWindow& list, SceneListState& state) {
    const SceneView view = scene_view();
    const int current = current_index(view);
    // With index and count unchanged the rows stay untouched, and so does the row the user picked.
    if (current == state.current && view.vehicle_count == state.count) return false;
    state.current = current;
    state.count = view.vehicle_count;
    list.gui_clear_list();
    // An empty slot still gets a row, with a blank name, because vehicle_scene_list_index takes a
    // row number as a scene index. Numbers shown start at 1: index 0 reads "1. name", or "1 >
    // name" when current.
    for (int i = 0; i < view.vehicle_count; ++i) {
        char line[kGuiTextSize];
        const char* name = view.vehicles[i] ? view.vehicles[i]->vehicle_name() : "";
        std::snprintf(line, sizeof line, i == current ? "%d > %s" : "%d. %s", i + 1, name);
        list.gui_add_list_item(line);
    }
    if (current >= 0) list.gui_select_list_item(current);
    return true;
}

int vehicle_scene_list_index(GuiWindow& list) {
    const int i = list.gui_selected_list_index();
    const SceneView view = scene_view();
    // The scene can change after the list was filled, so the row is checked against a fresh view.
    return i >= 0 && i < view.vehicle_count && view.vehicles[i] ? i : -1;
}

Vehicle* vehicle_scene_list_selected(GuiWindow& list) {
    const int i = vehicle_scene_list_index(list);
    return i >= 0 ? scene_view().vehicles[i] : nullptr;
}

void show_vehicle_picture(GuiControl& picture, const char* name) {
    char path[256];
    std::snprintf(path, sizeof path, "vehicles\\%s\\vehicle.jpg", name);
    (void)screens_load_picture_file(path, picture.picture);
    picture.gui_set_text(name);
}

void remove_player_vehicle_telling_peers() {
    const SceneView view = scene_view();
    const int i = current_index(view);
    // A vehicle another player drives is his to remove.
    if (i < 0 || view.vehicles[i]->net_player != 0) return;
    // The peers are told first, while i still denotes this vehicle in the local scene.
    neighbours().net->net_send_remove_vehicle(i);
    (void)scene_proxy_remove_vehicle(i);
}

// The result lies between 0 and `largest`. With a largest of 500, "750" gives 500, "12abc" gives
// 12, and "-3", plain words or a number too big for a float give 0.
float entry_number(const char* text, float largest) {
    const float v = text ? std::strtof(text, nullptr) : 0.0f;
    if (!std::isfinite(v) || !(v > 0.0f)) return 0.0f;
    return v < largest ? v : largest;
}

bool vehicle_type_is_surface(int32_t type) { return type == kCar || type == kVehicleTypeBoat || type == kSubmarine; }

// Radians to degrees with at most one turn of correction: -1.5708 becomes -90, then 270. Exactly
// 360 stays 360.
float heading_to_degrees(float heading) {
    float d = heading * 57.29578f;
    if (d < 0) d += 360.0f;
    if (d > 360.0f) d -= 360.0f;
    return d;
}

bool replay_file_vehicle(const uint8_t* bytes, size_t size, char (&name)[kReplayNameSize]) {
    name[0] = 0;
    // A terminator must lie within the first kReplayNameSize bytes before they are used as a
    // string. On failure `name` stays empty.
    if (!bytes || size < kReplayNameSize || !std::memchr(bytes, 0, kReplayNameSize)) return false;
    const char* text = reinterpret_cast<const char*>(bytes);
    if (!is_safe_name(text, kReplayNameSize - 1) || !find_vehicle_type(text)) return false;
    std::memcpy(name, text, kReplayNameSize);
    return true;
}
