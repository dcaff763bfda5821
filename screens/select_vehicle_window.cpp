// "Select Vehicle": the installed vehicle folders by type, with picture,
// description and skins; "Add Vehicle" puts the chosen one at the camera and
// seats the player in it, "Remove Vehicle" takes away the one he drives. The
// first page of the vehicle windows' tab bar.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/vehicle_index.h"
#include "app/scene_forwarding.h"
#include "app/faces/vehicle_face.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/vehicle_windows_local.h"

namespace {

enum Slot { kSlotVehicles, kSlotTypes, kSlotSkins, kSlotPicture, kSlotDescription, kSlotAdd, kSlotRemove };

constexpr const char* kTypeNames[] = {"All types", "Hang Glider", "Para Glider", "Ultralight", "Glider",
                                      "Airplane",  "Trike",       "Paraplane",   "Autogyro",   "Helicopter",
                                      "Automobile", "Boat",       "Submarine",   "Balloon"};

// Readmes are shown up to this many characters (with the terminator and the cut's room).
constexpr int kDescriptionSize = 16385;

GuiWindow* child(GuiWindow& w, Slot s) { return static_cast<GuiWindow*>(w.user[s].ptr); }
GuiControl* control(GuiWindow& w, Slot s) { return static_cast<GuiControl*>(w.user[s].ptr); }

// The selected text of a list, null when nothing is selected.
const char* selected(GuiWindow& list) {
    const char* text = list.gui_selected_list_index() >= 0 ? list.gui_selected_text() : nullptr;
    return text && text[0] ? text : nullptr;
}

void show_picture(GuiWindow& w, const char* path, const char* caption) {
    GuiControl* picture = control(w, kSlotPicture);
    (void)screens_load_picture_file(path, picture->picture);
    picture->gui_set_text(caption);
}

// Picture, name and description of a vehicle folder.
void show_vehicle(GuiWindow& w, const char* vehicle) {
    char path[256];
    std::snprintf(path, sizeof path, "vehicles\\%s\\vehicle.jpg", vehicle);
    show_picture(w, path, vehicle);
    std::vector<char> text(kDescriptionSize);
    std::snprintf(path, sizeof path, "vehicles\\%s\\readme.txt", vehicle);
    read_text_file(path, text.data(), kDescriptionSize);
    child(w, kSlotDescription)->gui_set_text(text.data());
}

// The vehicle list holds the index's folders of type t (every folder for 0), sorted.
void fill_vehicles(GuiWindow& w, int t) {
    GuiWindow& list = *child(w, kSlotVehicles);
    list.gui_clear_list();
    const VehicleTypeEntry* types = vehicle_types();
    for (int i = 0; i < scene_proxy().vehicle_type_count; ++i)
        if (t == 0 || types[i].type == t) list.gui_add_list_item(types[i].name);
    list.gui_sort_list();
}

// Selects and shows the item named `name` of the vehicle list, when it is there.
void select_vehicle(GuiWindow& w, const char* name) {
    GuiWindow& list = *child(w, kSlotVehicles);
    list.gui_select_list_text(name);
    if (const char* chosen = selected(list); chosen && std::strcmp(chosen, name) == 0) show_vehicle(w, name);
}

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.85f, -0.9f, 0.75f, 0.88f, kGuiDialog);
    w.gui_set_title("Select Vehicle");
    // The vehicle list is wide enough for the longest demo name ("powered paraglider").
    w.user[kSlotVehicles].ptr = gui_add_child_at(w, -0.8f, 0.15f, -0.26f, 0.75f, kGuiListBox);
    w.user[kSlotAdd].ptr = gui_add_control_at(w, -0.8f, -0.03f, -0.26f, 0.1f, kGuiPushButton, "Add Vehicle");
    w.user[kSlotRemove].ptr = gui_add_control_at(w, -0.8f, -0.2f, -0.26f, -0.07f, kGuiPushButton, "Remove Vehicle");
    GuiWindow* types = gui_add_child_at(w, -0.8f, -0.85f, -0.4f, -0.25f, kGuiListBox);
    w.user[kSlotTypes].ptr = types;
    w.user[kSlotPicture].ptr = gui_add_control_at(w, -0.22f, -0.2f, 0.7f, 0.75f, kGuiPicture);
    w.user[kSlotDescription].ptr = gui_add_prose_at(w, -0.36f, -0.85f, 0.25f, -0.25f);
    w.user[kSlotSkins].ptr = gui_add_child_at(w, 0.3f, -0.85f, 0.7f, -0.25f, kGuiListBox);
    screens_add_tabs(w, kVehicleTabs, kVehicleTabCount, -1.0f, -0.9f);

    for (const char* name : kTypeNames) types->gui_add_list_item(name);
    types->gui_select_list_item(0);
    fill_vehicles(w, 0);
    // The skins stay empty until a vehicle is chosen.
    if (const Vehicle* v = player_vehicle()) select_vehicle(w, v->vehicle_name());
}

void selection_changed(GuiWindow& w) {
    GuiWindow* list = w.gui_active_child();
    const char* vehicle = selected(*child(w, kSlotVehicles));
    if (list == child(w, kSlotVehicles) && vehicle) {
        show_vehicle(w, vehicle);
        screens_list_skins(vehicle, *child(w, kSlotSkins));
    } else if (list == child(w, kSlotSkins) && vehicle) {
        if (const char* skin = selected(*child(w, kSlotSkins))) {
            char path[256];
            std::snprintf(path, sizeof path, "vehicles\\%s\\skins\\%s\\vehicle.jpg", vehicle, skin);
            show_picture(w, path, skin);
        }
    }
}

// The type list chose a type: the vehicles of that type, the first one shown.
void type_chosen(GuiWindow& w) {
    GuiWindow& types = *child(w, kSlotTypes);
    if (w.gui_active_child() != &types) return;
    fill_vehicles(w, types.gui_selected_list_index() > 0 ? types.gui_selected_list_index() : 0);
    GuiWindow& list = *child(w, kSlotVehicles);
    if (list.gui_list_count() == 0) return;
    list.gui_select_list_item(0);
    show_vehicle(w, list.gui_selected_text());
}

void add_vehicle(GuiWindow& w) {
    const char* vehicle = selected(*child(w, kSlotVehicles));
    if (!vehicle) {
        gui_message_box(gui_root(), &w, "Selection Error", "Select vehicle from the left side", kMessageBoxMessage, 0,
                        "");
        return;
    }
    char name[2 * kVehicleTypeNameSize + 130];
    const char* skin = selected(*child(w, kSlotSkins));
    if (skin) std::snprintf(name, sizeof name, "%s#%s", vehicle, skin);
    else std::snprintf(name, sizeof name, "%s", vehicle);
    if (!scene_proxy_add_vehicle_at_camera(name)) return;
    if (Vehicle* v = player_vehicle()) neighbours().net->net_send_new_vehicle(*v);
}

void activate(GuiWindow& w) {
    if (screens_tab_activated(w, kVehicleTabs, kVehicleTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (c == control(w, kSlotAdd)) add_vehicle(w);
    else if (c == control(w, kSlotRemove)) remove_player_vehicle_telling_peers();
}

}  // namespace

int32_t select_vehicle_window_proc(GuiWindow& window, int32_t message) {
    static constexpr SettingsWindowSteps steps{build, activate, type_chosen};
    if (message == kGuiChildSelection) selection_changed(window);
    return screens_settings_window(window, message, steps);
}
