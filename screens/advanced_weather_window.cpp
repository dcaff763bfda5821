// "Advanced Weather": the thermals, the cloud suck and the gusts, four
// weather options, and the way on to the atmosphere settings.
#include <algorithm>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/world_air.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Puts seven weather values on sliders and four options on check boxes, and edits the live scene
// in place. Row ties the pieces together: it is the slider's place in the window, the index into
// kPositionPerUnit and the case picked in value, write_label and slider_moved. A moved slider is
// scaled back to the value's own unit, stored in the hub or the sky, and then read again through
// value for its label.
enum Row { kThermalRadius, kThermalVy, kCloudSuck, kActiveThermals, kGustSize, kGustHorizontal, kGustVertical, kRows };
constexpr int kSlotBoxes = 64;
constexpr int kSlotOther = 72;

// The check boxes, top to bottom, and the options they mirror.
constexpr OptionBox kBoxes[] = {
    {"Show Thermals", &App::see_thermals},
    {"Wind Shadows", &App::use_wind_shadow},
    {"Wind Gusts", &App::use_buffet},
    {"Use Forecast", &App::use_forecast},
};
constexpr int kBoxCount = static_cast<int>(std::size(kBoxes));

GuiWindow* slider(GuiWindow& w, int r) { return screens_row_slider(w, r); }
GuiControl* label(GuiWindow& w, int r) { return screens_row_label(w, r); }

// Reads the live setting on each call, in the row's own unit and not as a slider position. The
// default case is kGustVertical.
float value(int r) {
    const SceneProxy& hub = scene_proxy();
    switch (r) {
    case kThermalRadius: return hub.thermal_rd;
    case kThermalVy: return hub.thermal_vy;
    case kCloudSuck: return neighbours().sky->sky_cloud_suck();
    case kActiveThermals: return static_cast<float>(hub.thermal_num);
    case kGustSize: return hub.buffet_cell_size;
    case kGustHorizontal: return hub.buffet_scale_x;
    default: return hub.buffet_scale_y;
    }
}

void write_label(GuiWindow& w, int r) {
    const double v = screens_shown(value(r));
    GuiControl* l = label(w, r);
    switch (r) {
    case kThermalRadius: screens_set_label(l, "Thermal Radius %3.1f m", v); break;
    case kThermalVy: screens_set_label(l, "Thermal Vy %3.1f m/s", v); break;
    case kCloudSuck: screens_set_label(l, "Cloud Suck %3.1f m/s", v); break;
    // The count comes straight from the hub because %d needs an int, while v is a double.
    case kActiveThermals: screens_set_label(l, "Active Thermals %d", scene_proxy().thermal_num); break;
    case kGustSize: screens_set_label(l, "Gust Size %3.1f m", v); break;
    case kGustHorizontal: screens_set_label(l, "Horizontal Speed %3.1f m/s", v); break;
    default: screens_set_label(l, "Vertical Speed %3.1f m/s", v); break;
    }
}

// Slider positions per unit of each row's value.
constexpr float kPositionPerUnit[kRows] = {1, 10, 10, 1, 10, 25, 25};

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.78f, -0.83f, 0.78f, 0.91f, kGuiDialog);
    w.gui_set_title("Advanced Weather");
    screens_add_option_boxes(w, kBoxes, kBoxCount, -0.7f, -0.25f, 0.65f, 0.15f, kSlotBoxes);
    for (int r = 0; r < kRows; ++r) {
        // Rows step down by 0.2, from 0.68 for row 0 to -0.52 for row 6, close above the button's
        // top edge at -0.58.
        const LabelledSlider s = screens_add_row(w, r, -0.1f, 0.7f, 0.68f - 0.2f * static_cast<float>(r), 0.09f);
        write_label(w, r);
        // The factors must stay the inverse of those in slider_moved: a thermal Vy of 2.5 m/s is
        // set at 25, and 25 comes back as 0.1 * 25 = 2.5.
        s.slider->gui_set_slider_value(kPositionPerUnit[r] * screens_shown(value(r)));
    }
    w.user[kSlotOther].ptr = gui_add_control_at(w, -0.7f, -0.7f, -0.25f, -0.58f, kGuiPushButton, "Other Options >>");
    screens_add_tabs(w, kWeatherTabs, kWeatherTabCount, -0.93f, -0.83f);
}

void refill_streaks() {
    if (app().see_field) neighbours().sky->sky_fill_streaks(false);
}

// The thermals in the world take the new radius and strength.
void thermals_changed() {
    // The thermals change first, so that the streaks are refilled from the new air.
    scene_proxy_apply_thermal_settings();
    refill_streaks();
}

void slider_moved(GuiWindow& w) {
    const int r = screens_active_row(w, kRows);
    // No row is active, so there is no value to store and no label to rewrite.
    if (r < 0) return;
    const float s = screens_slider_value(*slider(w, r));
    SceneProxy& hub = scene_proxy();
    switch (r) {
    case kThermalRadius:
        hub.thermal_rd = s;
        thermals_changed();
        break;
    case kThermalVy:
        hub.thermal_vy = 0.1f * s;
        thermals_changed();
        break;
    case kCloudSuck:
        neighbours().sky->sky_set_cloud_suck(0.1f * s);
        refill_streaks();
        break;
    case kActiveThermals:
        // The fraction is dropped, so 7.9 gives 7 thermals. The new count must be in the hub
        // before the land spawns them.
        hub.thermal_num = screens_trunc(s);
        neighbours().land->land_spawn_random_thermals();
        refill_streaks();
        break;
    // A gust cell never gets smaller than 1 m: position 5 would give 0.5 and is stored as 1.0.
    case kGustSize: hub.buffet_cell_size = std::max(0.1f * s, 1.0f); break;
    case kGustHorizontal: hub.buffet_scale_x = 0.04f * s; break;
    default: hub.buffet_scale_y = 0.04f * s; break;
    }
    // The label shows what was stored, after any truncation or lower limit, and not the raw
    // position.
    write_label(w, r);
}

void activate(GuiWindow& w) {
    if (screens_tab_activated(w, kWeatherTabs, kWeatherTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == w.user[kSlotOther].ptr) {
        screens_send_weather();
        // The next screen is only requested here, through the overlay; the return keeps this press
        // from reaching the option boxes.
        overlay().pending_screen_command = kScreenCommandAtmosphereSettings;
        w.open = 0;
        return;
    }
    screens_store_option_boxes(w, kBoxes, kBoxCount, kSlotBoxes);
}

}  // namespace

int32_t advanced_weather_window_proc(GuiWindow& window, int32_t message) {
    static constexpr SettingsWindowSteps steps{build, activate, nullptr, slider_moved, screens_close_sends_weather};
    return screens_settings_window(window, message, steps);
}
