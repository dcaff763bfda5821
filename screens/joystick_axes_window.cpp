// "Joystick properties": which axis of which controller drives each axis
// function, which axes are in use, each axis's sensitivity and reversal, and
// a live bar per bound function. The window edits the input object in place,
// so a change takes effect with the next input update.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/input_devices.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Rows from the top: the axis bits 0-6 of the masks.
constexpr int kRows = 7;
constexpr const char* kRowNames[kRows] = {"X Axis", "Y Axis", "Z Axis", "X Rotation", "Y Rotation", "Z Rotation",
                                          "Slider 1"};
constexpr int kSlotAxisBoxes = 0;   // user[0..6]
constexpr int kSlotCombos = 8;      // user[8..14]
constexpr int kSlotReverse = 16;    // user[16..22]
constexpr int kSlotSliders = 24;    // user[24..30]
constexpr int kSlotHatBox = 40;
constexpr int kSlotDevices = 41;
constexpr int kSlotCalibrate = 42;
constexpr int kSlotDefaults = 43;
// A slider at 150 is a sensitivity of 1.
constexpr float kSliderPerSensitivity = 150;

struct JoystickAxesState {
    // The device the controls show; -1 with no controller.
    int32_t device = 0;
};

GuiControl* control(GuiWindow& w, int slot) { return static_cast<GuiControl*>(w.user[slot].ptr); }
GuiWindow* child(GuiWindow& w, int slot) { return static_cast<GuiWindow*>(w.user[slot].ptr); }

// The input object stores its axes by axis number (X Y Z Rx Ry Rz slider =
// 1..7), which is row + 1; sensitivities sit in its own slot order.
int axis_number(int row) { return row + 1; }
float& sensitivity(InputDevices& in, int32_t d, int row) { return in.axis_sensitivity[input_axis_slot(axis_number(row))][d]; }
uint16_t axis_code(int32_t d, int row) { return static_cast<uint16_t>(d * 256 + axis_number(row)); }

bool has_tracker(const InputDevices& in) { return in.tracker_active != 0; }

int32_t clamp_device(const InputDevices& in, int32_t line) {
    const int32_t last = in.device_count - 1;
    return line > last ? last : line < 0 ? (last >= 0 ? 0 : -1) : line;
}

// Each combo shows the function bound to its axis of the device, or "[Empty]".
void select_combos(GuiWindow& w, const JoystickAxesState& ui) {
    const InputDevices& in = input_devices();
    for (int k = 0; k < kRows; ++k) {
        int chosen = in.axis_function_count;  // "[Empty]"
        for (int f = 0; ui.device >= 0 && f < in.axis_function_count; ++f)
            if (in.axis_assignment[f] == axis_code(ui.device, k)) chosen = f;
        child(w, kSlotCombos + k)->gui_top_select_item(chosen);
    }
}

void refresh(GuiWindow& w, const JoystickAxesState& ui) {
    InputDevices& in = input_devices();
    const int32_t d = ui.device;
    for (int k = 0; k < kRows; ++k) {
        const float s = d >= 0 ? screens_shown(sensitivity(in, d, k)) : 0;
        control(w, kSlotAxisBoxes + k)->on = d >= 0 && (in.enabled_axes[d] & input_axis_bit(axis_number(k))) ? 1 : 0;
        control(w, kSlotReverse + k)->on = s < 0 ? 1 : 0;
        child(w, kSlotSliders + k)->gui_set_slider_value(std::fabs(s) * kSliderPerSensitivity);
    }
    control(w, kSlotHatBox)->on = has_tracker(in) ? in.tracker_enabled : d >= 0 && (in.enabled_axes[d] & kJoystickHat);
    select_combos(w, ui);
}

void build(GuiWindow& w, JoystickAxesState& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.8f, -1.3f, 0.8f, 1.28f, kGuiDialog);
    w.gui_set_title("Joystick properties");
    const InputDevices& in = input_devices();
    for (int k = 0; k < kRows; ++k) {
        const float y = 0.51f - 0.24f * static_cast<float>(k);
        w.user[kSlotAxisBoxes + k].ptr = gui_add_control_at(w, -0.61f, y, -0.25f, y + 0.1f, kGuiCheckBox, kRowNames[k]);
        GuiWindow* combo = gui_add_child_at(w, -0.1f, y + 0.01f, 0.25f, y + 0.09f, kGuiComboBox);
        for (int f = 0; f < in.axis_function_count; ++f) combo->gui_top_add_list_item(in.axis_function_names[f]);
        combo->gui_top_add_list_item("[Empty]");
        combo->gui_window_fit_combo_list();
        w.user[kSlotCombos + k].ptr = combo;
        w.user[kSlotReverse + k].ptr = gui_add_control_at(w, 0.25f, y, 0.61f, y + 0.1f, kGuiCheckBox, "Reverse");
        w.user[kSlotSliders + k].ptr = gui_add_child_at(w, -0.61f, y - 0.12f, 0.25f, y - 0.02f, kGuiHSlider);
    }
    w.user[kSlotCalibrate].ptr = gui_add_control_at(w, -0.1f, -1.22f, 0.3f, -1.1f, kGuiPushButton, "Calibrate");
    w.user[kSlotDefaults].ptr = gui_add_control_at(w, 0.35f, -1.22f, 0.7f, -1.1f, kGuiPushButton, "Set Defaults");
    w.user[kSlotHatBox].ptr =
        gui_add_control_at(w, -0.61f, -1.2f, -0.25f, -1.1f, kGuiCheckBox, has_tracker(in) ? "TrackIR" : "POV Hat");
    gui_add_control_at(w, -0.61f, 1.05f, 0.25f, 1.13f, kGuiTitleText, "Connected Devices");
    GuiWindow* devices = gui_add_child_at(w, -0.61f, 0.7f, 0.25f, 1.05f, kGuiListBox);
    for (int32_t d = 0; d < in.device_count; ++d) {
        char name[kJoystickNameLength] = {};
        (void)in.joystick_product_name(name, sizeof name, d);
        devices->gui_add_list_item(name);
    }
    if (has_tracker(in)) devices->gui_add_list_item(in.tracker_version);
    w.user[kSlotDevices].ptr = devices;
    screens_add_tabs(w, kPropertiesTabs, kPropertiesTabCount, -1.4f, -1.3f);
    ui.device = clamp_device(in, 0);
    if (devices->gui_list_count() > 0) devices->gui_select_list_item(0);
    refresh(w, ui);
    w.draw_hook = 1;
}

// The boxes and sliders into the selected device; with no controller only a tracker's switch.
void store(GuiWindow& w, const JoystickAxesState& ui) {
    InputDevices& in = input_devices();
    const bool hat = control(w, kSlotHatBox)->on != 0;
    if (has_tracker(in)) in.tracker_enabled = hat ? 1 : 0;
    const int32_t d = ui.device;
    if (d < 0) return;
    uint16_t mask = has_tracker(in) ? in.enabled_axes[d] & kJoystickHat : hat ? kJoystickHat : 0;
    for (int k = 0; k < kRows; ++k) {
        if (control(w, kSlotAxisBoxes + k)->on) mask |= input_axis_bit(axis_number(k));
        const float s = screens_slider_value(*child(w, kSlotSliders + k)) / kSliderPerSensitivity;
        // A slider at 0 is a dead axis, never a negative zero that would show reversed.
        sensitivity(in, d, k) = s > 0 && control(w, kSlotReverse + k)->on ? -s : s;
    }
    in.enabled_axes[d] = mask;
}

// The detected axes in use again, and the usual four functions on the first
// controller's axes; only when there is a controller.
void set_defaults(GuiWindow& w, const JoystickAxesState& ui) {
    InputDevices& in = input_devices();
    if (in.device_count <= 0) return;
    for (int32_t d = 0; d < in.device_count; ++d) in.enabled_axes[d] = in.available_axes[d];
    for (uint16_t& code : in.axis_assignment) code = 0;
    const uint16_t has = in.available_axes[0];
    auto bind = [&](int function, int number) { in.axis_assignment[function] = static_cast<uint16_t>(number); };
    if (has & kJoystickAxisX) bind(axis_ailerons, kInputAxisNumberX);
    if (has & kJoystickAxisY) bind(axis_elevator, kInputAxisNumberY);
    if (has & kJoystickAxisZ) bind(axis_engine, kInputAxisNumberZ);
    else if (has & kJoystickAxisSlider) bind(axis_engine, kInputAxisNumberSlider);
    if (has & kJoystickAxisRz) bind(axis_rudder, kInputAxisNumberRz);
    else if (has & kJoystickAxisRx) bind(axis_rudder, kInputAxisNumberRx);
    for (int k = 0; k < kRows; ++k) sensitivity(in, ui.device, k) = 1.0f;
    refresh(w, ui);
}

void activate(GuiWindow& w, const JoystickAxesState& ui) {
    if (screens_tab_activated(w, kPropertiesTabs, kPropertiesTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == control(w, kSlotCalibrate)) {
        // Linux has no joystick control panel to open.
        log_printf("Calibrate: no joystick control panel on this system");
        input_devices().joystick_control_panel(ui.device);
    }
    else if (c == control(w, kSlotDefaults)) set_defaults(w, ui);
    else store(w, ui);
}

// Binds the chosen function to the row's axis; "[Empty]" leaves the axis unbound.
void choose_function(GuiWindow& w, const JoystickAxesState& ui, int k) {
    InputDevices& in = input_devices();
    const int f = child(w, kSlotCombos + k)->gui_top_selected_index();
    if (ui.device >= 0 && f >= 0) {
        const uint16_t code = axis_code(ui.device, k);
        for (int g = 0; g < in.axis_function_count; ++g)
            if (in.axis_assignment[g] == code) in.axis_assignment[g] = 0;
        if (f < in.axis_function_count) in.axis_assignment[f] = code;
    }
    select_combos(w, ui);
}

void child_activated(GuiWindow& w, JoystickAxesState& ui) {
    const GuiWindow* active = w.gui_active_child();
    if (!active) return;
    if (active == child(w, kSlotDevices)) {
        const int32_t line = active->gui_selected_list_index();
        if (line < 0) return;
        ui.device = clamp_device(input_devices(), line);
        refresh(w, ui);
        return;
    }
    for (int k = 0; k < kRows; ++k)
        if (active == child(w, kSlotCombos + k)) choose_function(w, ui, k);
}


// A bar per active function from the top: its value from the middle of the outline.
void draw(GuiWindow&, JoystickAxesState& ui) {
    const InputDevices& in = input_devices();
    if (ui.device < 0) return;
    Overlay2D& o = overlay();
    float y = 1.07f;
    const int functions = in.axis_function_count < kInputAxisFunctionValues ? in.axis_function_count : kInputAxisFunctionValues;
    for (int f = 0; f < functions; ++f) {
        if (!in.axis_function_active[f]) continue;
        const float v = std::clamp(screens_shown(in.axis_function_value[f]), -1.0f, 1.0f);
        o.overlay_fill_rect(0.3f, y, 0.5f + 0.2f * v, y + 0.06f, 0xC0FF0000);
        o.overlay_draw_rect(0.3f, y, 0.7f, y + 0.06f, 0xFF000000);
        o.overlay_draw_text(0.3f, y, 0.7f, y + 0.06f, in.axis_function_names[f], 0, 0, 0, 1, false, kFontCentred);
        y -= 0.1f;
    }
}

void command(GuiWindow& w, JoystickAxesState& ui, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, ui); break;
    case kGuiChildActivated: child_activated(w, ui); break;
    case kGuiChildSliderMoved: store(w, ui); break;
    default: break;
    }
}

constexpr GuiWindowTable<JoystickAxesState> kTable{.build = build, .draw = draw, .command = command};

}  // namespace

int32_t joystick_axes_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
