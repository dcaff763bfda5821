// What the settings windows share: labelled sliders, labels that show a value
// however it arrived, and the tab bar that hides one window and asks for the next.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "platform/clock.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens_local.h"

// Builds and reads the controls that settings windows have in common. Rows and option boxes are
// stored in the window's user slots when they are added, and the later lookups find them by the
// same numbers, so a window must read with the row and slot numbers it built with. Messages reach
// a window's own functions through the steps it hands to screens_settings_window. The tab tables
// serve twice: to lay out the bar and, matched by caption, to pick the window that follows.
const char* const kWeatherTypeNames[kWeatherTypes] = {
    "Clear", "Scattered", "Cloudy", "Cloudy + Thunders", "Rain", "Rain + Thunders", "Hail", "Hail + Thunders", "Snow",
};

const SettingsTab kWeatherTabs[kWeatherTabCount] = {
    {"Weather", -0.75f, -0.45f, kScreenCommandWeatherTime, true, "Weather and Time"},
    {"Time", -0.4f, -0.1f, kScreenCommandDateTime, true, "Date and Time"},
    {"Forecast", -0.05f, 0.25f, kScreenCommandForecastWeather, true, "Forecast Weather and Time"},
    {"Advanced", 0.3f, 0.6f, kScreenCommandAdvancedWeather, true, "Advanced Weather"},
};

const SettingsTab kWaterTabs[kWaterTabCount] = {
    {"Water", -0.85f, -0.55f, kScreenCommandWaterSettings, true, "Water Settings"},
    {"Land", -0.5f, -0.2f, kScreenCommandLandSettings, true, "Land Settings"},
    {"Atmos", -0.15f, 0.15f, kScreenCommandAtmosphereSettings, true, "Atmospheric Settings"},
    {"Vehicle", 0.2f, 0.5f, kScreenCommandVehicleOptions, true, "Vehicle Options"},
    {"Video", 0.55f, 0.85f, kScreenCommandVideoProperties, false, "Video properties"},
};

const SettingsTab kVehicleTabs[kVehicleTabCount] = {
    {"Index", -0.8f, -0.5f, kScreenCommandSelectVehicle, false, "Select Vehicle"},
    {"Vehicles", -0.45f, -0.15f, kScreenCommandManageVehicles, false, "Manage Vehicles"},
    {"Adjust", -0.1f, 0.2f, kScreenCommandAdjustVehicles, false, "Adjust Vehicles"},
    {"Design", 0.25f, 0.55f, kScreenCommandVehicleEditor, false, "vehicle editor"},
};

const SettingsTab kPropertiesTabs[kPropertiesTabCount] = {
    {"Video", -0.75f, -0.45f, kScreenCommandVideoProperties, false, "Video properties"},
    {"Sound", -0.4f, -0.1f, kScreenCommandSoundProperties, false, "Sound properties"},
    {"Axes", -0.05f, 0.25f, kScreenCommandJoystickAxes, false, "Joystick properties"},
    {"Buttons", 0.3f, 0.6f, kScreenCommandJoystickButtons, false, "Joystick buttons"},
};

// Copies the first four water tabs by position, so Video is left out and reordering kWaterTabs
// changes this bar too. It must stay below kWaterTabs, which has to be initialised first.
const SettingsTab kSettingsTabs[kSettingsTabCount] = {kWaterTabs[0], kWaterTabs[1], kWaterTabs[2], kWaterTabs[3]};

// label_y1 is the edge the two controls share: with 0.5 and a slider height of 0.08, the label
// spans 0.5 to 0.6 and the slider 0.42 to 0.5.
LabelledSlider screens_add_labelled_slider(GuiWindow& w, float x1, float x2, float label_y1, float slider_height) {
    LabelledSlider s;
    s.label = gui_add_control_at(w, x1, label_y1, x2, label_y1 + 0.1f, kGuiLabel);
    s.slider = gui_add_child_at(w, x1, label_y1 - slider_height, x2, label_y1, kGuiHSlider);
    return s;
}

GuiWindow* screens_row_slider(GuiWindow& w, int r) { return static_cast<GuiWindow*>(w.user[r].ptr); }

// Sliders lie in slots from 0 and labels in slots from kSlotLabels, so a window may have at most
// kSlotLabels rows before the two ranges meet.
GuiControl* screens_row_label(GuiWindow& w, int r) { return static_cast<GuiControl*>(w.user[kSlotLabels + r].ptr); }

GuiControl* screens_option_box(GuiWindow& w, int slot, int b) { return static_cast<GuiControl*>(w.user[slot + b].ptr); }

LabelledSlider screens_add_row(GuiWindow& w, int r, float x1, float x2, float label_y1, float slider_height) {
    const LabelledSlider s = screens_add_labelled_slider(w, x1, x2, label_y1, slider_height);
    w.user[r].ptr = s.slider;
    w.user[kSlotLabels + r].ptr = s.label;
    return s;
}

int screens_active_row(GuiWindow& w, int rows) {
    const GuiWindow* child = w.gui_active_child();
    // Without this check a null child would match the first row whose slot holds null.
    if (!child) return -1;
    for (int r = 0; r < rows; ++r)
        if (screens_row_slider(w, r) == child) return r;
    return -1;
}

// Boxes run downwards from top: with top 0.6 and step 0.12, box 2 spans 0.36 to 0.46. Each shows
// its App option as it is now; a later click reaches App only through screens_store_option_boxes,
// called with the same table and slot.
void screens_add_option_boxes(GuiWindow& w, const OptionBox* boxes, int count, float x1, float x2, float top,
                              float step, int slot) {
    const App& a = app();
    for (int b = 0; b < count; ++b) {
        const float y = top - step * static_cast<float>(b);
        GuiControl* c = gui_add_control_at(w, x1, y, x2, y + 0.1f, kGuiCheckBox, boxes[b].caption);
        c->on = a.*boxes[b].option ? 1 : 0;
        w.user[slot + b].ptr = c;
    }
}

// Bit b of skip leaves option b as App has it: a skip of 5 passes over boxes 0 and 2. The shift
// needs b below 32, which limits count when the table grows.
void screens_store_option_boxes(GuiWindow& w, const OptionBox* boxes, int count, int slot, uint32_t skip) {
    App& a = app();
    for (int b = 0; b < count; ++b)
        if (!(skip & (1u << b))) a.*boxes[b].option = screens_option_box(w, slot, b)->on ? 1 : 0;
}

// A step left null turns its message into a no-op, so a window supplies just the steps it needs.
// The result is 0 whether or not a step ran.
int32_t screens_settings_window(GuiWindow& w, int32_t message, const SettingsWindowSteps& steps) {
    void (*step)(GuiWindow&) = nullptr;
    switch (message) {
    case kGuiBuild: step = steps.build; break;
    case kGuiActivate: step = steps.activate; break;
    case kGuiClose: step = steps.close; break;
    case kGuiChildActivated: step = steps.child_activated; break;
    case kGuiChildSliderMoved: step = steps.slider_moved; break;
    case kGuiDrawHook: step = steps.draw; break;
    case kGuiUpdate: step = steps.update; break;
    default: break;
    }
    if (step) step(w);
    return 0;
}

// Rounds to the nearest 1/4096, so 0.3 becomes 1229/4096, about 0.30005. The finite test comes
// before the clamp because clamp would pass a NaN through.
float screens_slider_value(const GuiWindow& slider) {
    const float v = std::round(slider.gui_slider_value() * 4096) / 4096;
    return std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0.0f;
}

// Takes printf arguments, which must match the format; text beyond kGuiTextSize - 1 characters is
// cut.
void screens_set_label(GuiControl* label, const char* format, ...) {
    if (!label) return;
    char text[kGuiTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    label->gui_set_text(text);
}

float screens_shown(float value) { return std::isfinite(value) ? value : 0.0f; }

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The limit 2147483520 is the
// largest float below 2^31, so comparing against it loses nothing to rounding.
int32_t screens_trunc(float value) {
    if (!std::isfinite(value)) return 0;
    // Beyond +-2^31 a conversion is undefined; the slider shows such values clamped anyway.
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483520.0f) return -2147483520;
    return static_cast<int32_t>(value);
}

void screens_add_tabs(GuiWindow& w, const SettingsTab* tabs, int count, float y1, float y2) {
    for (int i = 0; i < count; ++i)
        gui_add_control_at(w, tabs[i].x1, y1, tabs[i].x2, y2, kGuiCutCornerButton, tabs[i].caption);
}

// True means the click belonged to the tab bar and the caller should do nothing more with it.
// Buttons are told apart by caption alone, so captions must differ within a table.
bool screens_tab_activated(GuiWindow& w, const SettingsTab* tabs, int count) {
    const GuiControl* c = w.gui_active_control();
    if (!c || c->kind != kGuiCutCornerButton || !c->text) return false;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(c->text, tabs[i].caption) != 0) continue;
        // With no window for the command, the present one stays open and the click still counts as
        // handled.
        if (!screens_command_window(tabs[i].command)) {
            screens_click();
            screens_window_missing(tabs[i].window);
            return true;
        }
        // The flag is that of the tab clicked, not of the window being left.
        if (tabs[i].sends_weather) screens_send_weather();
        // The next window is only requested here; this one closes by its open flag.
        overlay().pending_screen_command = tabs[i].command;
        w.open = 0;
        return true;
    }
    return false;
}

// Has the signature of a settings step, so a window can name it as its close step.
void screens_close_sends_weather(GuiWindow&) { screens_send_weather(); }

void screens_send_weather() { neighbours().net->net_send_weather(); }

namespace {
struct DateTimeClock {
    LocalClock clock = local_time;
};
}  // namespace

// Hands out a reference into the current run's part: the clock is local_time until a caller
// assigns another.
LocalClock& date_time_clock() { return current_run().part<DateTimeClock>().clock; }
