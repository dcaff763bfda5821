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
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

enum Slot { kSlotList, kSlotPilot, kSlotChase, kSlotRemote, kSlotAdd, kSlotDelete, kSlotSliderX };

constexpr float kCentre = 127.5f;
// A slider this close to the middle moves nothing (of its half range).
constexpr float kDeadZone = 0.01f;
// Speed of the eye at a slider's end, m/s.
constexpr float kEyeSpeed = 10.0f;

// Table index of the vehicle whose viewpoints the list shows, -1 none.
int32_t g_shown = -1;

GuiWindow* child(GuiWindow& w, int s) { return static_cast<GuiWindow*>(w.user[s].ptr); }
GuiControl* control(GuiWindow& w, Slot s) { return static_cast<GuiControl*>(w.user[s].ptr); }

int current_index(const SceneView& view) {
    for (int i = 0; i < view.vehicle_count; ++i)
        if (view.current_vehicle && view.vehicles[i] == view.current_vehicle) return i;
    return -1;
}

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.83f, -0.55f, 0.25f, 0.88f, kGuiDialog);
    w.gui_set_title("Vehicle Views");
    w.user[kSlotList].ptr = gui_add_child_at(w, -0.75f, 0.0f, -0.33f, 0.75f, kGuiListBox);
    constexpr const char* kButtons[] = {"Pilot View", "Chase View", "Remote View", "Add position", "Delete position"};
    constexpr float kY1[] = {0.65f, 0.5f, 0.35f, 0.15f, 0.0f};
    for (int i = 0; i < 5; ++i)
        w.user[kSlotPilot + i].ptr =
            gui_add_control_at(w, -0.25f, kY1[i], 0.15f, kY1[i] + 0.1f, kGuiPushButton, kButtons[i]);
    for (int k = 0; k < 3; ++k) {
        const float y1 = -0.2f - 0.15f * static_cast<float>(k);
        GuiWindow* slider = gui_add_child_at(w, -0.55f, y1, 0.15f, y1 + 0.1f, kGuiHSliderTwoColour);
        slider->gui_set_slider_value(kCentre);
        w.user[kSlotSliderX + k].ptr = slider;
    }
    w.draw_hook = 1;
    g_shown = -1;
}

void fill_list(GuiWindow& w, Vehicle& v, int index) {
    GuiWindow& list = *child(w, kSlotList);
    list.gui_clear_list();
    for (int32_t i = 1; i <= v.vehicle_controls().vehicle_viewpoint_count(); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Viewpoint %d", i);
        list.gui_add_list_item(line);
    }
    char title[kGuiTextSize];
    std::snprintf(title, sizeof title, "Views for - %s", v.vehicle_name());
    w.gui_set_title(title);
    g_shown = index;
    scene_proxy().views_window_open = 1;
}

void draw(GuiWindow& w) {
    const SceneView view = scene_view();
    const int index = current_index(view);
    Vehicle* v = index >= 0 ? view.vehicles[index] : nullptr;
    if (v && index != g_shown) {
        fill_list(w, *v, index);
    } else if (!v && g_shown != -1) {
        child(w, kSlotList)->gui_clear_list();
        w.gui_set_title("Vehicle Views");
        g_shown = -1;
        scene_proxy().views_window_open = 0;
    }
    SceneFrame* eye = v ? v->vehicle_eye_frame() : nullptr;
    if (!eye) return;
    float* position[3] = {&eye->local._41, &eye->local._42, &eye->local._43};
    constexpr const char* kFormats[3] = {"X = %4.2f", "Y = %4.2f", "Z = %4.2f"};
    for (int k = 0; k < 3; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, kFormats[k], static_cast<double>(screens_shown(*position[k])));
        const float y1 = -0.15f - 0.15f * static_cast<float>(k);
        overlay().overlay_draw_text(-0.75f, y1, -0.55f, y1 + 0.15f, text, 1, 1, 1, 1, false, 0);
    }
    bool moved = false;
    for (int k = 0; k < 3; ++k) {
        const float s = (screens_slider_value(*child(w, kSlotSliderX + k)) - kCentre) / kCentre;
        if (std::fabs(s) <= kDeadZone) continue;
        *position[k] += s * s * s * scene_proxy().frame_time * kEyeSpeed;
        moved = true;
    }
    if (moved) eye->scene_frame_update_transform();
}

void activate(GuiWindow& w) {
    const SceneView view = scene_view();
    const int index = current_index(view);
    if (index < 0) return;
    Vehicle& v = *view.vehicles[index];
    const GuiControl* c = w.gui_active_control();
    if (c == control(w, kSlotPilot)) {
        scene_proxy_set_current_vehicle(index, 0);
    } else if (c == control(w, kSlotChase)) {
        scene_proxy_leave_current_vehicle(true);
    } else if (c == control(w, kSlotRemote)) {
        scene_proxy_remote_view();
    } else if (c == control(w, kSlotAdd) || c == control(w, kSlotDelete)) {
        if (c == control(w, kSlotAdd)) v.vehicle_controls().vehicle_add_viewpoint();
        else v.vehicle_controls().vehicle_delete_viewpoint(child(w, kSlotList)->gui_selected_list_index());
        (void)v.vehicle_controls().vehicle_write_views_cfg();
        g_shown = -1;
    }
}

void child_activated(GuiWindow& w) {
    GuiWindow* c = w.gui_active_child();
    if (c == child(w, kSlotList)) {
        if (Vehicle* v = player_vehicle()) v->vehicle_controls().vehicle_select_viewpoint(c->gui_selected_list_index());
        return;
    }
    // A slider moves the eye only while it is held off the middle.
    for (int k = 0; k < 3; ++k)
        if (c == child(w, kSlotSliderX + k)) c->gui_set_slider_value(kCentre);
}

void reactivated(GuiWindow&) { g_shown = -1; }
void closed(GuiWindow&) { scene_proxy().views_window_open = 0; }

}  // namespace

int32_t vehicle_views_window_proc(GuiWindow& window, int32_t message) {
    static constexpr SettingsWindowSteps steps{build, activate, child_activated, nullptr, closed, draw};
    if (message == kGuiReactivated) reactivated(window);
    return screens_settings_window(window, message, steps);
}
