// The "Script Manager" window (Shift+F8): the vehicles of the scene, the
// mission script of the chosen one line by line with its progress, and
// Load, Clear and Set Position for that script. The list follows the
// current vehicle.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/script_listing_local.h"

namespace {

// The message-box tag of the script choice.
constexpr int32_t kLoadScriptBox = 4;
// Progress lines are rewritten this often, ms; a click on the listing holds them this long.
constexpr uint32_t kProgressPeriod = 100;
constexpr uint32_t kPickPause = 2000;
constexpr float kMetresPerNauticalMile = 1852.0f;

// What the list follows, from each opening on.
struct Following {
    int32_t selected = -1;       // table index of the chosen vehicle
    int32_t shown_current = -1;  // table index of the current vehicle last followed
    int32_t listed_count = -1;   // vehicles listed last
    uint32_t next_refresh = 0;   // tick of the next progress lines, ms
};

struct ScriptManagerState {
    Following follow;
    GuiWindow* vehicles = nullptr;
    GuiControl* load = nullptr;
    GuiControl* clear = nullptr;
    GuiControl* heading = nullptr;
    GuiWindow* listing = nullptr;
    GuiControl* progress[2] = {};
    GuiControl* set_position = nullptr;
};

Vehicle* vehicle_at(int32_t i) {
    const SceneView view = scene_view();
    return view.vehicles && i >= 0 && i < view.vehicle_count ? view.vehicles[i] : nullptr;
}

GuiControl* label(GuiWindow& w, float y1, float y2) {
    GuiControl* c = gui_add_control_at(w, 0.0f, y1, 0.75f, y2, kGuiLabel, "");
    c->centred = 0;
    c->left = 1;
    return c;
}

// The chosen vehicle's script into the listing, or an empty listing.
void vehicle_chosen(ScriptManagerState& s) {
    s.follow.selected = s.vehicles->gui_selected_list_index();
    s.listing->gui_clear_list();
    Vehicle* v = vehicle_at(s.follow.selected);
    VehicleScriptState script;
    if (!v || !v->vehicle_controls().vehicle_script(script) || script.step_count < 1) {
        s.heading->gui_set_text("Script Listing");
        for (GuiControl* p : s.progress) p->gui_set_text("");
        return;
    }
    s.heading->gui_set_text(script.file_name);
    if (!is_safe_name(script.file_name)) return;
    char path[kVehicleScriptNameSize + 16];
    std::snprintf(path, sizeof path, "scripts\\%s", script.file_name);
    for (const std::string& line : script_listing_lines(path)) s.listing->gui_add_list_item(line.c_str());
}

void opened(ScriptManagerState& s) { s.follow = Following{}; }

void build(GuiWindow& w, ScriptManagerState& s) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.8f, -0.7f, 0.8f, 0.88f, kGuiDialog);
    w.gui_set_title("Script Manager");
    gui_add_control_at(w, -0.75f, 0.67f, -0.05f, 0.75f, kGuiTitleText, "Vehicles in Scene");
    s.vehicles = gui_add_child_at(w, -0.75f, -0.25f, -0.05f, 0.67f, kGuiListBox);
    s.load = gui_add_control_at(w, -0.75f, -0.48f, -0.05f, -0.36f, kGuiPushButton, "Load Script");
    s.clear = gui_add_control_at(w, -0.75f, -0.65f, -0.05f, -0.53f, kGuiPushButton, "Clear Script");
    s.heading = gui_add_control_at(w, 0.0f, 0.67f, 0.75f, 0.75f, kGuiTitleText, "Script Listing");
    s.listing = gui_add_child_at(w, 0.0f, -0.25f, 0.75f, 0.67f, kGuiListBox);
    s.progress[0] = label(w, -0.38f, -0.3f);
    s.progress[1] = label(w, -0.48f, -0.4f);
    s.set_position = gui_add_control_at(w, 0.0f, -0.65f, 0.75f, -0.53f, kGuiPushButton, "Set Position");
    opened(s);
    w.update = 1;
}

void update(GuiWindow& w, ScriptManagerState& s) {
    Following& f = s.follow;
    const SceneView view = scene_view();
    const int32_t count = view.vehicles ? view.vehicle_count : 0;
    if (count != f.listed_count) {
        s.vehicles->gui_clear_list();
        for (int32_t i = 0; i < count; ++i) {
            char text[kGuiTextSize];
            std::snprintf(text, sizeof text, "%d. %s", i + 1, view.vehicles[i]->vehicle_name());
            s.vehicles->gui_add_list_item(text);
        }
        f.listed_count = count;
    }
    int32_t current = -1;
    for (int32_t i = 0; i < count; ++i)
        if (view.vehicles[i] == view.current_vehicle) current = i;
    if (current >= 0 && current != f.shown_current) {
        s.vehicles->gui_select_list_item(current);
        w.gui_make_active_child(s.vehicles);
        vehicle_chosen(s);
        f.shown_current = current;
    }
    Vehicle* v = vehicle_at(f.selected);
    VehicleScriptState script;
    const uint32_t tick = scene_proxy().tick;
    if (!v || !v->vehicle_controls().vehicle_script(script) || script.step_count < 1 ||
        static_cast<int32_t>(tick - f.next_refresh) < 0)
        return;
    screens_set_label(s.progress[0], "Elapsed = %3.1f Sec   Distance = %4.2f NM", script.elapsed,
                      script.distance / kMetresPerNauticalMile);
    screens_set_label(s.progress[1], "Weapons Fired = %d   %s", script.weapons_fired, script.status);
    s.listing->gui_select_list_item(script.current_step);
    f.next_refresh = tick + kProgressPeriod;
}

void activate(GuiWindow& w, ScriptManagerState& s) {
    const GuiControl* c = w.gui_active_control();
    s.follow.selected = s.vehicles->gui_selected_list_index();
    Vehicle* v = vehicle_at(s.follow.selected);
    if (!c || !v) return;
    if (c == s.set_position) {
        // The listing leaves out empty and commented lines, so past the first of them a
        // line's index is not its step's; the index is taken as the step all the same.
        const int32_t line = s.listing->gui_selected_list_index();
        if (line < 0) return;
        v->vehicle_controls().vehicle_script_set_step(line);
        scene_proxy_play_scene_sound(kSceneSoundCheck);
    } else if (c == s.load) {
        gui_message_box(gui_root(), &w, "Load Script", "Select script to load", kMessageBoxFileList, kLoadScriptBox,
                        "scripts\\*.txt");
    } else if (c == s.clear) {
        v->vehicle_controls().vehicle_script_clear();
        w.gui_make_active_child(s.vehicles);
        vehicle_chosen(s);
    }
}

void answered(GuiWindow& w, ScriptManagerState& s) {
    Vehicle* v = vehicle_at(s.follow.selected);
    if (message_box_request() != kLoadScriptBox || overlay().message_box_answer != 1 || !v) return;
    v->vehicle_controls().vehicle_script_load(overlay().message_box_default_text);
    w.gui_make_active_child(s.vehicles);
    vehicle_chosen(s);
}

void child_selection(GuiWindow& w, ScriptManagerState& s) {
    if (w.gui_active_child() != s.listing) return;
    s.follow.next_refresh = scene_proxy().tick + kPickPause;
    scene_proxy_play_scene_sound(kSceneSoundBeep);
}

void command(GuiWindow& w, ScriptManagerState& s, int32_t message) {
    switch (message) {
    case kGuiReactivated: opened(s); break;
    case kGuiActivate: activate(w, s); break;
    case kGuiMessageBoxAnswer: answered(w, s); break;
    case kGuiChildSelection: child_selection(w, s); break;
    case kGuiChildActivated:
        if (w.gui_active_child() == s.vehicles) vehicle_chosen(s);
        break;
    default: break;
    }
}

constexpr GuiWindowTable<ScriptManagerState> kTable{.build = build, .update = update, .command = command};

}  // namespace

int32_t script_manager_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
