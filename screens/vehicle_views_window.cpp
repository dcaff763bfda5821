// "Vehicle Views": the current vehicle seen from its cockpit, chased or from
// afar, and its viewpoints: one chosen, the eye's place added, one deleted
// (views.cfg written each time), and the eye moved by three sliders that
// spring back to the middle when let go.
#include <cmath>
#include <cstdio>

#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Keeps a list of viewpoints in step with the current vehicle and lets sliders push the eye about.
// draw does most of the work: it looks up the current vehicle, refills the list when the index
// differs from s.shown, prints the eye's position and adds the sliders' motion to it. The other
// handlers ask for a refill by setting shown to -1. views_window_open in the scene proxy goes to 1
// when a vehicle is listed and back to 0 when there is none or the window closes.
enum ViewButton { kPilot, kChase, kRemote, kAdd, kDelete, kViewButtons };

// Middle of a slider: draw turns the values 0 and 255 into -1 and 1 with it.
constexpr float kCentre = 127.5f;
// A slider this close to the middle moves nothing (of its half range).
constexpr float kDeadZone = 0.01f;
// Speed of the eye at a slider's end, m/s.
constexpr float kEyeSpeed = 10.0f;

struct ViewsState {
    GuiWindow* list = nullptr;
    GuiControl* buttons[kViewButtons] = {};
    GuiWindow* sliders[3] = {};  // the eye's x, y and z
    // Table index of the vehicle whose viewpoints the list shows, -1 none.
    int32_t shown = -1;
};

// Gives -1 without a current vehicle or when the table does not hold it. The null test keeps an
// empty slot from matching a null current vehicle.
int current_index(const SceneView& view) {
    for (int i = 0; i < view.vehicle_count; ++i)
        if (view.current_vehicle && view.vehicles[i] == view.current_vehicle) return i;
    return -1;
}

void build(GuiWindow& w, ViewsState& s) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.83f, -0.55f, 0.25f, 0.88f, kGuiDialog);
    w.gui_set_title("Vehicle Views");
    s.list = gui_add_child_at(w, -0.75f, 0.0f, -0.33f, 0.75f, kGuiListBox);
    constexpr const char* kButtons[] = {"Pilot View", "Chase View", "Remote View", "Add position", "Delete position"};
    constexpr float kY1[] = {0.65f, 0.5f, 0.35f, 0.15f, 0.0f};
    // Captions and heights follow the order of ViewButton, which also indexes s.buttons, so the
    // three must change together.
    for (int i = 0; i < kViewButtons; ++i)
        s.buttons[i] = gui_add_control_at(w, -0.25f, kY1[i], 0.15f, kY1[i] + 0.1f, kGuiPushButton, kButtons[i]);
    for (int k = 0; k < 3; ++k) {
        const float y1 = -0.2f - 0.15f * static_cast<float>(k);
        GuiWindow* slider = gui_add_child_at(w, -0.55f, y1, 0.15f, y1 + 0.1f, kGuiHSliderTwoColour);
        slider->gui_set_slider_value(kCentre);
        s.sliders[k] = slider;
    }
    w.draw_hook = 1;
    // Nothing is listed yet, so the first draw that finds a current vehicle calls fill_list.
    s.shown = -1;
}

void fill_list(GuiWindow& w, ViewsState& s, Vehicle& v, int index) {
    GuiWindow& list = *s.list;
    list.gui_clear_list();
    for (int32_t i = 1; i <= v.vehicle_controls().vehicle_viewpoint_count(); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Viewpoint %d", i);
        list.gui_add_list_item(line);
    }
    char title[kGuiTextSize];
    std::snprintf(title, sizeof title, "Views for - %s", v.vehicle_name());
    w.gui_set_title(title);
    s.shown = index;
    scene_proxy().views_window_open = 1;
}

void draw(GuiWindow& w, ViewsState& s) {
    const SceneView view = scene_view();
    const int index = current_index(view);
    Vehicle* v = index >= 0 ? view.vehicles[index] : nullptr;
    if (v && index != s.shown) {
        fill_list(w, s, *v, index);
    } else if (!v && s.shown != -1) {
        s.list->gui_clear_list();
        w.gui_set_title("Vehicle Views");
        s.shown = -1;
        scene_proxy().views_window_open = 0;
    }
    SceneFrame* eye = v ? v->vehicle_eye_frame() : nullptr;
    if (!eye) return;
    // These point at the translation row of the eye's local matrix, so the sums below move the
    // frame in place.
    float* position[3] = {&eye->local._41, &eye->local._42, &eye->local._43};
    constexpr const char* kFormats[3] = {"X = %4.2f", "Y = %4.2f", "Z = %4.2f"};
    for (int k = 0; k < 3; ++k) {
        char text[32];
        // Printed before the sliders act, so the figures are those from before this call's
        // movement.
        std::snprintf(text, sizeof text, kFormats[k], static_cast<double>(screens_shown(*position[k])));
        const float y1 = -0.15f - 0.15f * static_cast<float>(k);
        overlay().overlay_draw_text(-0.75f, y1, -0.55f, y1 + 0.15f, text, 1, 1, 1, 1, false, 0);
    }
    bool moved = false;
    for (int k = 0; k < 3; ++k) {
        // The cube taken below keeps the sign and makes small pushes fine: half way out gives
        // 0.125 * 10 = 1.25 m/s, the end 10 m/s. The factor frame_time makes the speed independent
        // of the frame rate.
        const float off = (screens_slider_value(*s.sliders[k]) - kCentre) / kCentre;
        if (std::fabs(off) <= kDeadZone) continue;
        *position[k] += off * off * off * scene_proxy().frame_time * kEyeSpeed;
        moved = true;
    }
    // The matrix was written directly, so the frame has to be told; one call does for all three
    // axes.
    if (moved) eye->scene_frame_update_transform();
}

void activate(GuiWindow& w, ViewsState& s) {
    const SceneView view = scene_view();
    const int index = current_index(view);
    if (index < 0) return;
    Vehicle& v = *view.vehicles[index];
    const GuiControl* c = w.gui_active_control();
    if (c == s.buttons[kPilot]) {
        scene_proxy_set_current_vehicle(index, 0);
    } else if (c == s.buttons[kChase]) {
        scene_proxy_leave_current_vehicle(true);
    } else if (c == s.buttons[kRemote]) {
        scene_proxy_remote_view();
    } else if (c == s.buttons[kAdd] || c == s.buttons[kDelete]) {
        if (c == s.buttons[kAdd]) v.vehicle_controls().vehicle_add_viewpoint();
        else v.vehicle_controls().vehicle_delete_viewpoint(s.list->gui_selected_list_index());
        (void)v.vehicle_controls().vehicle_write_views_cfg();
        // The number of viewpoints may have changed while the vehicle's index has not, and draw
        // compares only the index.
        s.shown = -1;
    }
}

void child_activated(GuiWindow& w, const ViewsState& s) {
    GuiWindow* c = w.gui_active_child();
    if (c == s.list) {
        if (Vehicle* v = player_vehicle()) v->vehicle_controls().vehicle_select_viewpoint(c->gui_selected_list_index());
        return;
    }
    // A slider moves the eye only while it is held off the middle.
    for (int k = 0; k < 3; ++k)
        if (c == s.sliders[k]) c->gui_set_slider_value(kCentre);
}

void command(GuiWindow& w, ViewsState& s, int32_t message) {
    switch (message) {
    // closed leaves shown as it was. Without this a window opened again on the same vehicle would
    // skip fill_list in draw, and views_window_open would stay 0.
    case kGuiReactivated: s.shown = -1; break;
    case kGuiActivate: activate(w, s); break;
    case kGuiChildActivated: child_activated(w, s); break;
    default: break;
    }
}

void closed(GuiWindow&, ViewsState&) { scene_proxy().views_window_open = 0; }

constexpr GuiWindowTable<ViewsState> kTable{.build = build, .draw = draw, .command = command, .close = closed};

}  // namespace

int32_t vehicle_views_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
