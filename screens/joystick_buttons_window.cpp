// "Joystick buttons": the button actions and the controller buttons they are
// bound to. The user selects an action and presses a button to bind it; a
// button held when "Ignore Pressed" was pressed is left out until the next
// clearing, so a stuck or held button does not steal the binding.
#include <cstdio>
#include <cstring>

#include "app/input_devices.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

constexpr int kSlotActions = 0;
constexpr int kSlotClearAll = 1;
constexpr int kSlotDefaults = 2;
constexpr int kSlotClearSelected = 3;
constexpr int kSlotIgnore = 4;
// "Defaults" binds this many actions from "FIRE" on to the first buttons of the first controller.
constexpr int kDefaultBoundActions = 8;

struct JoystickButtonsState {
    // Buttons not to bind, per device and button.
    uint8_t ignored[kJoystickMaxDevices][kJoystickButtons] = {};
};

GuiControl* control(GuiWindow& w, int slot) { return static_cast<GuiControl*>(w.user[slot].ptr); }
GuiWindow* actions(GuiWindow& w) { return static_cast<GuiWindow*>(w.user[kSlotActions].ptr); }

void clear_ignored(JoystickButtonsState& ui) { std::memset(ui.ignored, 0, sizeof ui.ignored); }

int action_count(const InputDevices& in) { return in.action_count < kInputMaxActions ? in.action_count : kInputMaxActions; }

bool pressed(const InputDevices& in, int d, int b) { return in.joystick_state[d].buttons[b] != 0; }

// One line per action in the fixed-pitch font, so the padded names line up;
// refilling clears the selection.
void fill_list(GuiWindow& w) {
    const InputDevices& in = input_devices();
    GuiWindow& list = *actions(w);
    list.gui_clear_list();
    for (int a = 0; a < action_count(in); ++a) {
        const int code = in.action_button[a];
        char line[kGuiTextSize];
        if (code) std::snprintf(line, sizeof line, "%s - Button %d - Joystick %d", in.action_names[a], code & 0xFF, code / 256 + 1);
        else std::snprintf(line, sizeof line, "%s", in.action_names[a]);
        list.gui_add_list_item(line);
        list.gui_last_control()->font2 = 1;
    }
}

void unbind_all(InputDevices& in) {
    for (uint16_t& code : in.action_button) code = 0;
}

void build(GuiWindow& w, JoystickButtonsState& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.8f, -1.0f, 0.8f, 1.08f, kGuiDialog);
    w.gui_set_title("Joystick buttons");
    gui_add_control_at(w, -0.7f, 0.8f, 0.25f, 0.88f, kGuiTitleText, "Button Assignments");
    w.user[kSlotActions].ptr = gui_add_child_at(w, -0.7f, -0.75f, 0.25f, 0.8f, kGuiListBox);
    GuiControl* hint =
        gui_add_control_at(w, -0.7f, -0.9f, 0.25f, -0.8f, kGuiLabel, "Select action and then press Joystick button.");
    hint->outlined = 1;
    w.user[kSlotClearAll].ptr = gui_add_control_at(w, 0.3f, 0.76f, 0.7f, 0.88f, kGuiPushButton, "Clear All");
    w.user[kSlotDefaults].ptr = gui_add_control_at(w, 0.3f, 0.6f, 0.7f, 0.72f, kGuiPushButton, "Defaults");
    w.user[kSlotClearSelected].ptr =
        gui_add_control_at(w, 0.3f, -0.74f, 0.7f, -0.62f, kGuiPushButton, "Clear Selected");
    w.user[kSlotIgnore].ptr = gui_add_control_at(w, 0.3f, -0.9f, 0.7f, -0.78f, kGuiPushButton, "Ignore Pressed");
    screens_add_tabs(w, kPropertiesTabs, kPropertiesTabCount, -1.1f, -1.0f);
    fill_list(w);
    clear_ignored(ui);
    w.draw_hook = 1;
    w.update = 1;
}

void activate(GuiWindow& w, JoystickButtonsState& ui) {
    if (screens_tab_activated(w, kPropertiesTabs, kPropertiesTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    InputDevices& in = input_devices();
    if (c == control(w, kSlotClearAll)) {
        unbind_all(in);
        fill_list(w);
    } else if (c == control(w, kSlotDefaults)) {
        clear_ignored(ui);
        unbind_all(in);
        // Codes 1..8 name the first controller's buttons: only bound when it exists.
        for (int a = 0; in.device_count > 0 && a < kDefaultBoundActions; ++a)
            in.action_button[a] = static_cast<uint16_t>(input_button_code(0, a));
        fill_list(w);
    } else if (c == control(w, kSlotIgnore)) {
        clear_ignored(ui);
        for (int d = 0; d < in.device_count; ++d)
            for (int b = 0; b < kJoystickButtons; ++b) ui.ignored[d][b] = pressed(in, d, b) ? 1 : 0;
    } else if (c == control(w, kSlotClearSelected)) {
        clear_ignored(ui);
        const int32_t a = actions(w)->gui_selected_list_index();
        if (a >= 0 && a < action_count(in)) in.action_button[a] = 0;
        fill_list(w);
    }
}

// The first pressed button not ignored binds the selected action; the refill
// clears the selection, so a held button binds one action only.
void update(GuiWindow& w, JoystickButtonsState& ui) {
    InputDevices& in = input_devices();
    const int32_t a = actions(w)->gui_selected_list_index();
    if (a < 0 || a >= action_count(in)) return;
    for (int d = 0; d < in.device_count && d < kJoystickMaxDevices; ++d)
        for (int b = 0; b < kJoystickButtons; ++b) {
            if (!pressed(in, d, b) || ui.ignored[d][b]) continue;
            const uint16_t code = static_cast<uint16_t>(input_button_code(d, b));
            for (uint16_t& other : in.action_button)
                if (other == code) other = 0;
            in.action_button[a] = code;
            fill_list(w);
            return;
        }
}

// A row per pressed button, marked when it is not ignored.
void draw(GuiWindow&, JoystickButtonsState& ui) {
    const InputDevices& in = input_devices();
    Overlay2D& o = overlay();
    float y = 0.47f;
    for (int d = 0; d < in.device_count && d < kJoystickMaxDevices; ++d)
        for (int b = 0; b < kJoystickButtons; ++b) {
            if (!pressed(in, d, b)) continue;
            char text[48];
            std::snprintf(text, sizeof text, "Button %d - Joy %d", b + 1, d + 1);
            o.overlay_draw_text(0.35f, y, 0.7f, y + 0.06f, text, 0, 0, 0, 1, false, kFontCentred);
            if (!ui.ignored[d][b]) {
                o.overlay_fill_rect(0.3f, y, 0.35f, y + 0.06f, 0xC0FF0000);
                o.overlay_draw_rect(0.3f, y, 0.35f, y + 0.06f, 0xFF000000);
            }
            y -= 0.1f;
        }
}

void command(GuiWindow& w, JoystickButtonsState& ui, int32_t message) {
    if (message == kGuiActivate) activate(w, ui);
}

constexpr GuiWindowTable<JoystickButtonsState> kTable{.build = build, .update = update, .draw = draw, .command = command};

}  // namespace

int32_t joystick_buttons_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
