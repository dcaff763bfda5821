// "Manage Vehicles": the vehicles in the scene and the installed types; add,
// switch to and remove vehicles, and tie tows: to a truck that drives off on
// the ground, to a new tug ahead, or between two vehicles of the scene. The
// "Vehicles" page of the vehicle windows' tab bar.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/vehicle_windows_local.h"

namespace {

// Builds a dialog that manages the vehicles of the scene and ties tow cables between them. The
// build step stores each control that is needed later in the window's user slots under a Slot
// number, and the other functions find it again through child and control. Runs of slots are
// filled by loops from kSlotRemove, kSlotAdd and kSlotForce, so the order here must match the
// label arrays in build. Drawing refreshes the scene list and, when that reports a change,
// rewrites the picture and cable defaults. Button presses go through command to activate, which
// reads lists and entries afresh for each action.
enum Slot {
    kSlotScene, kSlotTypes, kSlotPicture, kSlotRemove, kSlotTowMe, kSlotTowSelected, kSlotReleaseMine,
    kSlotReleaseAll, kSlotAdd, kSlotVehicleTow, kSlotGroundTow, kSlotSelect, kSlotForce, kSlotLength, kSlotSpeed,
    kSlotTension, kSlotConstantLength
};

// Bounds of the typed cable values: force (kgf), length (m), tow speed (kt).
constexpr float kMaxForceKgf = 1.0e6f;
constexpr float kMaxLength = 10000.0f;
constexpr float kMaxSpeedKt = 1000.0f;
constexpr float kGravity = 9.81f;        // kgf to newtons
// Entries hold knots while the vehicle calls get m/s: typed_speed divides by this, so 30 kt
// becomes about 15.4 m/s, and write_defaults multiplies by it.
constexpr float kKnotsPerMs = 1.945f;    // m/s to knots
constexpr float kTugClimb = 1000.0f;     // a flying tug's target above the towed vehicle, m
constexpr float kTugSpeedMargin = 10.0f; // a surface tug's target speed over the towed vehicle's, m/s

struct ManageVehiclesState {
    SceneListState list;
};

// The casts are unchecked, so the slot must match the type: kSlotScene and kSlotTypes hold list
// boxes, which are child windows, and the other slots hold controls.
GuiWindow* child(GuiWindow& w, Slot s) { return static_cast<GuiWindow*>(w.user[s].ptr); }
GuiControl* control(GuiWindow& w, Slot s) { return static_cast<GuiControl*>(w.user[s].ptr); }

// Returns nothing, which lets a handler leave with "return refuse(...)" before it has changed the
// scene.
void refuse(GuiWindow& w, const char* text) {
    gui_message_box(gui_root(), &w, "Selection Error", text, kMessageBoxMessage, 0, "");
}

// The entry's text is the only store of the value. typed_cable and typed_speed parse it back, so a
// default survives with one decimal.
void set_entry(GuiWindow& w, Slot s, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(screens_shown(value)));
    control(w, s)->gui_set_text(text);
}

// The call's own result is dropped; callers judge by fields such as has_tow_cable and has_hook.
VehicleStatus status_of(Vehicle& v) {
    VehicleStatus s;
    (void)v.vehicle_controls().vehicle_status(s);
    return s;
}

// The cable as the entries and boxes give it.
VehicleCable typed_cable(GuiWindow& w) {
    VehicleCable c;
    c.constant_tension = control(w, kSlotTension)->on;
    c.constant_length = control(w, kSlotConstantLength)->on;
    // The vehicles take newtons, so an entry of 50 kgf becomes 490.5.
    c.max_force = entry_number(control(w, kSlotForce)->text, kMaxForceKgf) * kGravity;
    c.rest_length = entry_number(control(w, kSlotLength)->text, kMaxLength);
    return c;
}

// Only the ground tow uses the speed entry; a new tug gets its target from the towed vehicle
// instead.
float typed_speed(GuiWindow& w) { return entry_number(control(w, kSlotSpeed)->text, kMaxSpeedKt) / kKnotsPerMs; }

// The current vehicle's cable defaults, over what was typed.
void write_defaults(GuiWindow& w, Vehicle& v) {
    const VehicleStatus s = status_of(v);
    const bool surface = vehicle_type_is_surface(v.type);
    // The mass is used directly as a kgf figure: a surface vehicle gets a cable force equal to its
    // weight, any other half of it, so a mass of 1000 gives 500 kgf.
    set_entry(w, kSlotForce, surface ? s.mass : 0.5f * s.mass);
    set_entry(w, kSlotLength, 3.0f * v.vehicle_length());
    // With a reference speed of 40 m/s a surface vehicle gets about 78 kt and any other, with the
    // factor 1.25, about 97 kt.
    set_entry(w, kSlotSpeed, (surface ? 1.0f : 1.25f) * s.reference_speed * kKnotsPerMs);
    // One box at most is on after this, which keeps the rule that activate enforces on later
    // clicks.
    control(w, kSlotTension)->on = !surface;
    control(w, kSlotConstantLength)->on = 0;
}

void build(GuiWindow& w, ManageVehiclesState&) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.85f, -0.9f, 0.75f, 0.88f, kGuiDialog);
    w.gui_set_title("Manage Vehicles");
    gui_add_control_at(w, -0.8f, 0.67f, -0.4f, 0.75f, kGuiTitleText, "Vehicles in Scene");
    w.user[kSlotScene].ptr = gui_add_child_at(w, -0.8f, 0.05f, -0.4f, 0.67f, kGuiListBox);
    gui_add_control_at(w, 0.3f, 0.67f, 0.7f, 0.75f, kGuiTitleText, "Available Vehicles");
    GuiWindow* types = gui_add_child_at(w, 0.3f, 0.05f, 0.7f, 0.67f, kGuiListBox);
    w.user[kSlotTypes].ptr = types;
    w.user[kSlotPicture].ptr = gui_add_control_at(w, -0.36f, 0.05f, 0.25f, 0.75f, kGuiPicture);
    // These labels run in Slot order from kSlotRemove to kSlotReleaseAll. A label moved without
    // its slot would put another button's action behind the caption.
    constexpr const char* kLeft[] = {"Remove Vehicle", "Tow Me", "Tow Selected", "Release My Tows",
                                     "Release All Tows"};
    constexpr float kLeftY[] = {-0.12f, -0.3f, -0.48f, -0.66f, -0.82f};
    for (int i = 0; i < 5; ++i)
        w.user[kSlotRemove + i].ptr =
            gui_add_control_at(w, -0.8f, kLeftY[i], -0.4f, kLeftY[i] + 0.12f, kGuiPushButton, kLeft[i]);
    constexpr const char* kRight[] = {"Add Vehicle", "Vehicle Tow", "Ground Tow"};
    // The right column reuses the first three rows of kLeftY, so the two columns stay level.
    for (int i = 0; i < 3; ++i)
        w.user[kSlotAdd + i].ptr =
            gui_add_control_at(w, 0.3f, kLeftY[i], 0.7f, kLeftY[i] + 0.12f, kGuiPushButton, kRight[i]);
    w.user[kSlotSelect].ptr = gui_add_control_at(w, -0.36f, -0.12f, 0.25f, 0.0f, kGuiPushButton, "Select Vehicle");
    constexpr const char* kLabels[] = {"Cable Force (kgf)", "Cable Length (m)", "Tow Speed (kts)"};
    // These values stand until draw finds a current vehicle and writes its own defaults over them.
    constexpr const char* kInitial[] = {"50", "50", "30"};
    for (int i = 0; i < 3; ++i) {
        // The rows start at -0.32, -0.48 and -0.64, for force, length and speed in Slot order.
        const float y = -0.32f - 0.16f * static_cast<float>(i);
        gui_add_control_at(w, -0.36f, y, 0.0f, y + 0.12f, kGuiLabel, kLabels[i]);
        w.user[kSlotForce + i].ptr = gui_add_control_at(w, 0.05f, y, 0.25f, y + 0.1f, kGuiTextEntry, kInitial[i]);
    }
    GuiControl* tension = gui_add_control_at(w, -0.36f, -0.8f, 0.1f, -0.7f, kGuiCheckBox, "Constant Tension");
    tension->on = 1;
    w.user[kSlotTension].ptr = tension;
    w.user[kSlotConstantLength].ptr = gui_add_control_at(w, 0.25f, -0.8f, 0.7f, -0.7f, kGuiCheckBox, "Constant Length");
    screens_add_tabs(w, kVehicleTabs, kVehicleTabCount, -1.0f, -0.9f);

    const VehicleTypeEntry* entries = vehicle_types();
    for (int i = 0; i < scene_proxy().vehicle_type_count; ++i) types->gui_add_list_item(entries[i].name);
    // Sorting separates a row's position from its index in the type table, which is why the
    // handlers take the selected type by name.
    types->gui_sort_list();
    w.draw_hook = 1;
}

// Stops early unless the list refresh reports a change. Without that the defaults would be written
// on each draw and would wipe out what the user types.
void draw(GuiWindow& w, ManageVehiclesState& ui) {
    GuiWindow& list = *child(w, kSlotScene);
    if (!vehicle_scene_list_refresh(list, ui.list)) return;
    Vehicle* v = player_vehicle();
    if (!v) return;
    show_vehicle_picture(*control(w, kSlotPicture), v->vehicle_name());
    write_defaults(w, *v);
}

// Only the picture follows a selection. An empty selection leaves the old picture in place.
void selection_changed(GuiWindow& w) {
    GuiWindow* list = w.gui_active_child();
    if (list == child(w, kSlotScene)) {
        if (Vehicle* v = vehicle_scene_list_selected(*list)) show_vehicle_picture(*control(w, kSlotPicture), v->vehicle_name());
    } else if (list == child(w, kSlotTypes)) {
        if (const char* name = gui_list_selection(list)) show_vehicle_picture(*control(w, kSlotPicture), name);
    }
}

void say_attached() {
    post_message("Cable attached, press C to release");
    scene_proxy_play_scene_sound(kSceneSoundCheck);
}

void remove_vehicle(GuiWindow& w) {
    const int i = vehicle_scene_list_index(*child(w, kSlotScene));
    // A vehicle with a nonzero net_player is left alone, as is an empty selection, and neither
    // brings up a message.
    if (i < 0 || scene_view().vehicles[i]->net_player != 0) return;
    // Sent before the removal, while index i still stands for this vehicle.
    neighbours().net->net_send_remove_vehicle(i);
    (void)scene_proxy_remove_vehicle(i);
}

void add_vehicle(GuiWindow& w) {
    const char* name = gui_list_selection(child(w, kSlotTypes));
    if (!name) return refuse(w, "Select vehicle from the right side");
    Vehicle* v = scene_proxy_add_vehicle(name);
    if (!v) return;
    const SceneView view = scene_view();
    // Placed at the camera with its heading before the network call gets the vehicle, so that call
    // sees the final position.
    scene_proxy_place_vehicle(*v, view.camera_position, view.heading);
    neighbours().net->net_send_new_vehicle(*v);
}

void select_vehicle(GuiWindow& w) {
    // The index is fetched before the current vehicle is left, so an empty selection is refused
    // with the user still in the old vehicle.
    const int i = vehicle_scene_list_index(*child(w, kSlotScene));
    if (i < 0) return refuse(w, "Select vehicle from the left side");
    scene_proxy_leave_current_vehicle(false);
    scene_proxy_set_current_vehicle(i, 0);
}

void ground_tow(GuiWindow& w) {
    Vehicle* v = player_vehicle();
    // A missing vehicle and one without a tow cable get the same message. The rest of the work is
    // left to the vehicle, which receives the typed cable and the speed in m/s.
    if (!v || !status_of(*v).has_tow_cable) return refuse(w, "Select your vehicle from the left side");
    (void)v->vehicle_controls().vehicle_ground_tow(typed_cable(w), typed_speed(w));
}

// Makes a new vehicle of the selected type, puts it ahead of the current one and ties the current
// one's cable to it. The checks that can refuse come before the tug is added, so a refusal leaves
// no stray vehicle behind.
void vehicle_tow(GuiWindow& w) {
    Vehicle* v = player_vehicle();
    if (!v || !status_of(*v).has_tow_cable) return refuse(w, "Select your vehicle from the left side");
    const char* name = gui_list_selection(child(w, kSlotTypes));
    if (!name) return refuse(w, "Select towing vehicle from the right side");
    SceneFrame* frame = v->vehicle_position_frame();
    Vehicle* tug = frame ? scene_proxy_add_vehicle(name) : nullptr;
    if (!tug) return;
    // A tug with nothing to hold the cable by is no tug: it goes again and nothing is tied.
    if (!status_of(*tug).has_hook) {
        // The view is read again because the tug joined the scene after the checks. Going down
        // from the end means that a removal cannot shift the slots still to be compared.
        const SceneView view = scene_view();
        for (int i = view.vehicle_count - 1; i >= 0; --i)
            if (view.vehicles[i] == tug) (void)scene_proxy_remove_vehicle(i);
        return;
    }
    const VehicleStatus own = status_of(*v);
    const VehicleCable cable = typed_cable(w);
    // Half of each vehicle plus the cable's rest length: a 10 m vehicle, a 20 m tug and a 50 m
    // cable give 5 + 10 + 50 = 65 m between the two positions.
    const float reach = 0.5f * v->vehicle_length() + 0.5f * tug->vehicle_length() + cable.rest_length;
    const Vec3 at = frame->scene_frame_pos() + reach * vec3_normalize(frame->scene_frame_z_axis());
    scene_proxy_place_vehicle(*tug, at, own.heading);
    // The argument's meaning depends on the tug's type. A surface tug gets a speed, so 5 m/s for
    // the towed vehicle gives 15; any other gets an altitude, so 300 m gives 1300.
    tug->vehicle_controls().vehicle_start_tug(vehicle_type_is_surface(tug->type) ? own.airspeed + kTugSpeedMargin
                                                                                 : own.altitude + kTugClimb);
    (void)v->vehicle_controls().vehicle_release_cable(false);
    (void)v->vehicle_controls().vehicle_tie_cable(tug, nullptr, cable);
    // Comes after the old cable is released and the new one tied, so the tow begins with the tug
    // at the other end.
    v->vehicle_controls().vehicle_begin_tow();
    neighbours().net->net_send_new_vehicle(*tug);
}

// "Tow Me" (me_towed) or "Tow Selected": the towed vehicle's cable holds the other's hook.
void tow_pair(GuiWindow& w, bool me_towed) {
    Vehicle* current = player_vehicle();
    if (!current) return refuse(w, "Select your vehicle first");
    Vehicle* selected = vehicle_scene_list_selected(*child(w, kSlotScene));
    // Selecting the current vehicle is refused too, since its cable would be tied to its own hook.
    if (!selected || selected == current) return refuse(w, "Select the other vehicle from the left side");
    Vehicle& towed = me_towed ? *current : *selected;
    Vehicle& tug = me_towed ? *selected : *current;
    // Both states are read before any cable is released; the positions in them set the cable
    // length below.
    const VehicleStatus t = status_of(towed), h = status_of(tug);
    if (!t.has_tow_cable || !h.has_hook) return;
    // Both branches free the towed vehicle's cable and whatever the tug was towing; only the order
    // differs.
    if (me_towed) {
        (void)towed.vehicle_controls().vehicle_release_cable(false);
        (void)tug.vehicle_controls().vehicle_release_towed();
    } else {
        (void)tug.vehicle_controls().vehicle_release_towed();
        (void)towed.vehicle_controls().vehicle_release_cable(false);
    }
    VehicleCable cable = typed_cable(w);
    // The typed length is replaced by the present distance from cable to hook, so the cable starts
    // neither slack nor stretched. At 30 m apart it is 30 m long even if the entry says 50.
    cable.rest_length = vec3_length(h.hook_position - t.cable_position);
    (void)towed.vehicle_controls().vehicle_tie_cable(&tug, nullptr, cable);
    say_attached();
}

// Goes through the whole scene, not just the user's vehicle, and skips empty slots.
void release_all() {
    const SceneView view = scene_view();
    for (int i = 0; i < view.vehicle_count; ++i)
        if (view.vehicles[i]) (void)view.vehicles[i]->vehicle_controls().vehicle_release_cable(true);
}

void activate(GuiWindow& w) {
    // Tabs come first: a press that the tab bar has handled must not reach the button tests below.
    if (screens_tab_activated(w, kVehicleTabs, kVehicleTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (c == control(w, kSlotRemove)) remove_vehicle(w);
    else if (c == control(w, kSlotAdd)) add_vehicle(w);
    else if (c == control(w, kSlotSelect)) select_vehicle(w);
    else if (c == control(w, kSlotGroundTow)) ground_tow(w);
    else if (c == control(w, kSlotVehicleTow)) vehicle_tow(w);
    else if (c == control(w, kSlotTowMe)) tow_pair(w, true);
    else if (c == control(w, kSlotTowSelected)) tow_pair(w, false);
    else if (c == control(w, kSlotReleaseMine)) {
        if (Vehicle* v = player_vehicle()) (void)v->vehicle_controls().vehicle_release_cable(true);
    } else if (c == control(w, kSlotReleaseAll)) release_all();
    else if (c == control(w, kSlotTension) || c == control(w, kSlotConstantLength)) {
        const bool tension = c == control(w, kSlotTension);
        // The two boxes exclude each other, so pressing one turns the other off.
        control(w, tension ? kSlotConstantLength : kSlotTension)->on = 0;
        // The length entry follows the box pressed: a 10 m vehicle gets 30 m for constant tension
        // and 5 m for constant length. Without a current vehicle the entry keeps its text.
        if (Vehicle* v = player_vehicle()) set_entry(w, kSlotLength, (tension ? 3.0f : 0.5f) * v->vehicle_length());
    }
}

void command(GuiWindow& w, ManageVehiclesState&, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w); break;
    case kGuiChildSelection: selection_changed(w); break;
    default: break;
    }
}

constexpr GuiWindowTable<ManageVehiclesState> kTable{.build = build, .draw = draw, .command = command};

}  // namespace

int32_t manage_vehicles_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
