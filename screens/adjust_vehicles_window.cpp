// "Adjust Vehicles": for the vehicle chosen in the scene list, its replay
// saved, loaded and cleared, its autopilot and engine switched, a refuel and
// a repair, and its height, heading and speed set by sliders; a status line
// and the ways to its scripts and views. The "Adjust" page of the vehicle
// windows' tab bar.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/faces/vehicle_face.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/vehicle_windows_local.h"

namespace {

// Sliders are rows 0..2 (user slots 0..2 and their labels from kSlotLabels).
enum Row { kHeight, kHeading, kSpeed, kRows };
// Indices into the window's user array. They start at 3 because the three slider rows take 0 to 2;
// build fills them and the other functions find their controls through them.
enum Slot {
    kSlotScene = 3, kSlotPicture, kSlotLoad, kSlotSave, kSlotClear, kSlotScripts, kSlotViews, kSlotAutopilot,
    kSlotEngine, kSlotRefuel, kSlotRepair, kSlotStatus
};
// The row labels begin at kSlotLabels, so the last slot here, 14, must stay below it or a label
// would overwrite a control's pointer.
static_assert(kSlotStatus < kSlotLabels);

// The message boxes' request codes.
enum Request { kClearReplay = 1, kSaveReplay = 2, kLoadReplay = 3 };

// What a slider step is worth.
constexpr float kMetresPerStep = 10.0f;
// In radians, as the vehicle takes its heading.
constexpr float kRadiansPerStep = 0.025f;
constexpr float kSpeedPerStep = 2.0f;  // m/s
// The slider position of heading 0, which leaves room for negative headings: 3.14 rad lands at
// about 253 and -3.14 rad at about 2.
constexpr float kSliderCentre = 127.5f;
// Feet in a metre, for the caption only; slider and vehicle work in metres.
constexpr float kFeet = 3.28084f;
// Knots in a metre per second, likewise for the caption only.
constexpr float kKnots = 1.945f;

// Kept between messages so that draw can refresh the vehicle list against its earlier state.
struct AdjustVehiclesState {
    SceneListState list;
};

// Holds only after build has stored the list's pointer in its slot.
GuiWindow* list(GuiWindow& w) { return static_cast<GuiWindow*>(w.user[kSlotScene].ptr); }
GuiControl* control(GuiWindow& w, Slot s) { return static_cast<GuiControl*>(w.user[s].ptr); }

// The request code 0 matches no case in answered, so closing this box triggers no action.
void refuse(GuiWindow& w, const char* text) {
    gui_message_box(gui_root(), &w, "Selection Error", text, kMessageBoxMessage, 0, "");
}

void build(GuiWindow& w, AdjustVehiclesState&) {
    // Clears the window before the controls are added, so a rebuild does not stack a second set on
    // the first.
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.85f, -0.9f, 0.75f, 0.88f, kGuiDialog);
    w.gui_set_title("Adjust Vehicles");
    gui_add_control_at(w, -0.8f, 0.67f, -0.4f, 0.75f, kGuiTitleText, "Vehicles in Scene");
    w.user[kSlotScene].ptr = gui_add_child_at(w, -0.8f, 0.05f, -0.4f, 0.67f, kGuiListBox);
    w.user[kSlotPicture].ptr = gui_add_control_at(w, -0.36f, 0.05f, 0.25f, 0.75f, kGuiPicture);
    struct Button {
        Slot slot;
        const char* caption;
        float y1;
        bool toggles;
    };
    constexpr Button kButtons[] = {
        {kSlotLoad, "Load Replay", 0.63f, false},     {kSlotSave, "Save Replay", 0.46f, false},
        {kSlotClear, "Clear Replay", 0.29f, false},   {kSlotScripts, "Show Scripts", 0.07f, false},
        {kSlotViews, "Show Views", -0.1f, false},     {kSlotAutopilot, "Auto Pilot", -0.32f, true},
        {kSlotEngine, "Engine", -0.48f, true},        {kSlotRefuel, "Refuel & Reload", -0.64f, false},
        {kSlotRepair, "Repair", -0.81f, false},
    };
    for (const Button& b : kButtons) {
        GuiControl* c = gui_add_control_at(w, 0.3f, b.y1, 0.7f, b.y1 + 0.12f, kGuiPushButton, b.caption);
        // Auto Pilot and Engine keep an on state, which draw sets from the vehicle and activate
        // passes back to it.
        c->toggles = b.toggles;
        w.user[b.slot].ptr = c;
    }
    constexpr const char* kCaptions[kRows] = {"Height", "Heading", "Speed"};
    for (int r = 0; r < kRows; ++r) {
        // The rows step down by 0.2: Height at -0.18, Heading at -0.38, Speed at -0.58.
        const LabelledSlider s = screens_add_row(w, r, -0.8f, 0.16f, -0.18f - 0.2f * static_cast<float>(r), 0.1f);
        s.label->gui_set_text(kCaptions[r]);
    }
    // The caption stands only until draw writes the first status line.
    w.user[kSlotStatus].ptr = gui_add_control_at(w, -0.8f, -0.8f, 0.16f, -0.7f, kGuiLabel, "Engine");
    screens_add_tabs(w, kVehicleTabs, kVehicleTabCount, -1.0f, -0.9f);
    w.draw_hook = 1;
}

// The vehicle of the selected line, the one the window acts on.
Vehicle* chosen(GuiWindow& w) { return vehicle_scene_list_selected(*list(w)); }

void draw(GuiWindow& w, AdjustVehiclesState& ui) {
    // When the refresh returns true the picture goes to the player's vehicle; otherwise it changes
    // only in selection_changed.
    if (vehicle_scene_list_refresh(*list(w), ui.list))
        if (Vehicle* v = player_vehicle()) show_vehicle_picture(*control(w, kSlotPicture), v->vehicle_name());
    Vehicle* v = chosen(w);
    VehicleStatus s;
    // With no vehicle or no status, the controls keep the values they last showed.
    if (!v || !v->vehicle_controls().vehicle_status(s)) return;
    // Rewritten from the vehicle at each draw, so a button shows the real state even when a press
    // had no effect.
    control(w, kSlotAutopilot)->on = s.autopilot_on;
    control(w, kSlotEngine)->on = s.engine_on;
    // The inverse of slider_moved: an altitude of 1500 m puts the slider at 150, and the caption
    // reads 4921.3 ft.
    screens_row_slider(w, kHeight)->gui_set_slider_value(screens_shown(s.altitude) / kMetresPerStep);
    screens_set_label(screens_row_label(w, kHeight), "Altitude = %3.1f ft",
                      static_cast<double>(screens_shown(s.altitude) * kFeet));
    screens_row_slider(w, kHeading)->gui_set_slider_value(screens_shown(s.heading) / kRadiansPerStep + kSliderCentre);
    screens_set_label(screens_row_label(w, kHeading), "Heading = %d ~",
                      screens_trunc(heading_to_degrees(screens_shown(s.heading))));
    // 60 m/s puts the slider at 30, and the caption reads 116.7 kt.
    screens_row_slider(w, kSpeed)->gui_set_slider_value(screens_shown(s.airspeed) / kSpeedPerStep);
    screens_set_label(screens_row_label(w, kSpeed), "Speed = %3.1f kt",
                      static_cast<double>(screens_shown(s.airspeed) * kKnots));
    // Fuel is rounded up, so a fraction of 0.001 still shows 1 % and 0 % appears only when none is
    // left.
    screens_set_label(control(w, kSlotStatus), "Engine is %s - Fuel %d %% - Vehicle is %s", s.engine_on ? "ON" : "OFF",
                      screens_trunc(std::ceil(screens_shown(s.fuel_fraction) * 100.0f)), s.broken ? "Broken" : "Ok");
}

void selection_changed(GuiWindow& w) {
    // Other children can send this message too; only the vehicle list changes the picture.
    if (w.gui_active_child() != list(w)) return;
    if (Vehicle* v = chosen(w)) show_vehicle_picture(*control(w, kSlotPicture), v->vehicle_name());
}

void slider_moved(GuiWindow& w) {
    Vehicle* v = chosen(w);
    const int r = screens_active_row(w, kRows);
    // A negative row means that no slider row is active.
    if (!v || r < 0) return;
    const float s = screens_slider_value(*screens_row_slider(w, r));
    // Each branch undoes the scaling in draw, so the next draw puts the slider back where it was
    // dragged: 150 sets 1500 m, and a heading slider at 167.5 sets 1 rad.
    if (r == kHeight) v->vehicle_controls().vehicle_set_height(kMetresPerStep * s);
    else if (r == kHeading) v->vehicle_controls().vehicle_set_heading((s - kSliderCentre) * kRadiansPerStep);
    else v->vehicle_controls().vehicle_set_speed(kSpeedPerStep * s);
}

void activate(GuiWindow& w) {
    // The tab bar goes first; an activation it has taken must not reach the buttons below.
    if (screens_tab_activated(w, kVehicleTabs, kVehicleTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    Vehicle* v = chosen(w);
    // Only asks the question. The track is cleared in answered, which also copes with no vehicle
    // being selected.
    if (c == control(w, kSlotClear)) {
        gui_message_box(gui_root(), &w, "Clear Replay", "Clear replay for selected vehicle", kMessageBoxQuestion,
                        kClearReplay, "");
    } else if (c == control(w, kSlotSave)) {
        // The suggested file name is built from the vehicle's name, so saving needs a selection
        // before the box opens.
        if (!v) return refuse(w, "Select your vehicle from the left side");
        char name[kMessageBoxTextSize];
        std::snprintf(name, sizeof name, "%s_replay_000", v->vehicle_name());
        gui_message_box(gui_root(), &w, "Save Replay", "Save replay for selected vehicle", kMessageBoxTextEntry,
                        kSaveReplay, name);
    } else if (c == control(w, kSlotLoad)) {
        // Needs no selected vehicle, because the replay file names the one to add.
        gui_message_box(gui_root(), &w, "Load Replay", "Select replay to load", kMessageBoxFileList, kLoadReplay,
                        "replays\\*.rep");
    } else if (c == control(w, kSlotScripts)) {
        // Only leaves a command for the overlay; the other screen is not opened from here.
        overlay().pending_screen_command = kScreenCommandScriptManager;
    } else if (c == control(w, kSlotViews)) {
        overlay().pending_screen_command = kScreenCommandVehicleViews;
    } else if (!v) {
        // The buttons below act on the vehicle directly, so this test must stay ahead of them.
        return;
    } else if (c == control(w, kSlotAutopilot)) {
        v->vehicle_controls().vehicle_set_autopilot(c->on);
    } else if (c == control(w, kSlotEngine)) {
        v->vehicle_controls().vehicle_set_engine(c->on);
    } else if (c == control(w, kSlotRefuel)) {
        v->vehicle_controls().vehicle_refuel_and_reload();
    } else if (c == control(w, kSlotRepair)) {
        v->vehicle_repair();
    }
}

void save_replay(Vehicle& v, const char* typed) {
    char name[kMessageBoxTextSize + 8];
    // Adds the extension when the text has none: "run1" becomes "run1.rep", while "run1.rep" stays
    // as typed. Both formats take the same single argument.
    std::snprintf(name, sizeof name, std::strstr(typed, ".rep") ? "%s" : "%s.rep", typed);
    // Checked before the typed text becomes part of a path, so a refused name creates neither
    // folder nor file.
    if (!is_safe_name(name)) {
        log_printf("Replay name \"%s\" is not a file name", typed);
        return;
    }
    char path[sizeof name + 16];
    std::snprintf(path, sizeof path, "replays\\%s", name);
    // A world that never kept a replay has no folder for them yet.
    if (!is_folder("replays") && !make_folders("replays")) log_printf("Could not make the folder replays");
    (void)v.vehicle_controls().vehicle_write_replay(path);
}

void load_replay(GuiWindow& w, const char* chosen_file) {
    char path[kMessageBoxTextSize + 16];
    std::snprintf(path, sizeof path, "replays\\%s", chosen_file);
    std::vector<uint8_t> bytes;
    char vehicle[kReplayNameSize];
    Vehicle* v = nullptr;
    // The order matters: the name is checked before the disk is read, and a vehicle joins the
    // scene only once the file has given its name.
    if (is_safe_name(chosen_file) && read_file(path, bytes) && replay_file_vehicle(bytes.data(), bytes.size(), vehicle))
        v = scene_proxy_add_vehicle(vehicle);
    // A vehicle added for a replay that then fails to read stays in the scene.
    if (!v || !v->vehicle_controls().vehicle_read_replay(path)) return refuse(w, "Replay could not be loaded");
    // Sent only after the replay has been read, so a failed load is not announced over the
    // network.
    neighbours().net->net_send_new_vehicle(*v);
}

void answered(GuiWindow& w) {
    // Any answer other than 1 leaves everything as it is.
    if (overlay().message_box_answer != 1) return;
    // Carries the typed name after a save box and the chosen file after a load box.
    const char* text = overlay().message_box_default_text;
    // Looked up again now, so the action goes to the vehicle selected when the answer arrives,
    // which may be none.
    Vehicle* v = chosen(w);
    // One message reports the answers of all the boxes; the request code given on opening tells
    // them apart.
    switch (message_box_request()) {
    case kClearReplay:
        if (v) v->vehicle_clear_track();
        break;
    case kSaveReplay:
        if (v) save_replay(*v, text);
        break;
    case kLoadReplay: load_replay(w, text); break;
    default: break;
    }
}

void command(GuiWindow& w, AdjustVehiclesState&, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w); break;
    case kGuiChildSelection: selection_changed(w); break;
    case kGuiChildSliderMoved: slider_moved(w); break;
    case kGuiMessageBoxAnswer: answered(w); break;
    default: break;
    }
}

// gui_dispatch reaches the handlers through this table; a new message for the window needs a case
// in command.
constexpr GuiWindowTable<AdjustVehiclesState> kTable{.build = build, .draw = draw, .command = command};

}  // namespace

int32_t adjust_vehicles_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
