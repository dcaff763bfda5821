// "Atmospheric Settings": display and wind options, the flow field that shows
// the air's motion, the water current, and the frame and physics steps.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Shows and edits settings that live in three places: the streaks in the sky, the two time steps
// in the App, and the water current in the hub. The current alone is held in a Current of the
// window's own, read from the hub in build and written back by set_current at each move of its
// sliders. gui_dispatch brings messages in through kTable; command passes on presses and slider
// moves, and a moved slider changes its source before its label is written again.
enum Row { kFieldSize, kFieldDensity, kCurrentFrom, kCurrentSpeed, kFrameStep, kSimulationStep, kRows };
constexpr int kSlotBoxes = 64;  // six
constexpr int kSlotOther = 72;

// Only the first two boxes have names, which must match their places in kBoxes; activate needs the
// index of the flow field box because it treats that one apart.
enum Box { kShowThermals, kShowFlowField, kBoxCount = 6 };
constexpr OptionBox kBoxes[kBoxCount] = {
    {"Show Thermals", &App::see_thermals},   {"Show Flow Field", &App::see_field},
    {"Atmospheric Glow", &App::use_glow},    {"Layered Fog", &App::use_layered},
    {"Wind Shadows", &App::use_wind_shadow}, {"Wind Gusts", &App::use_buffet},
};

constexpr double kPiDouble = 3.14159265358979323846;
constexpr float kKnots = 1.945f;

// The current as the window holds it while open: where it flows to (radians),
// its speed (m/s) and where it comes from (degrees). Kept apart from the hub
// so that a still current keeps its direction while the window stays open.
struct Current {
    // The defaults agree with each other: a current flowing toward 0 comes from 180. Whoever
    // changes direction or from must change both.
    float direction = 0, speed = 0, from = 180;
};

void write_label(GuiWindow& w, Current& ui, int r) {
    const App& a = app();
    Sky& sky = *neighbours().sky;
    GuiControl* l = screens_row_label(w, r);
    switch (r) {
    case kFieldSize: screens_set_label(l, "Field Size %d m", screens_trunc(sky.sky_streak_volume())); break;
    case kFieldDensity:
        // The factor a little above 100 makes up for the truncation: an intensity of 0.9995 would
        // show as 99 with 100, but gives 100.05 and shows as 100.
        screens_set_label(l, "Field Density %d %%", screens_trunc(screens_shown(sky.sky_streak_intensity()) * 100.1f));
        break;
    case kCurrentFrom: screens_set_label(l, "Current From %d", screens_trunc(ui.from)); break;
    case kCurrentSpeed: screens_set_label(l, "Current Speed %3.1f kt", double(ui.speed * kKnots)); break;
    case kFrameStep: screens_set_label(l, "Frame Step %d ms", a.sleep_time); break;
    default: screens_set_label(l, "Simulation Step %d ms", a.step_time); break;
    }
}

// The inverse of the scaling in slider_moved; change both together. A frame step of 23 ms sits at
// (23 - 8) / 0.3 = 50, and a simulation step of 20 ms at 2.5 * 20 = 50.
float position_of(Current& ui, int r) {
    const App& a = app();
    Sky& sky = *neighbours().sky;
    switch (r) {
    case kFieldSize: return screens_shown(sky.sky_streak_volume());
    case kFieldDensity: return 255 * screens_shown(sky.sky_streak_intensity());
    case kCurrentFrom: return ui.from * 255 / 360;
    case kCurrentSpeed: return 25 * ui.speed;
    case kFrameStep: return static_cast<float>(a.sleep_time - 8) / 0.3f;
    default: return 2.5f * static_cast<float>(a.step_time);
    }
}

void take_current(Current& ui) {
    const SceneProxy& hub = scene_proxy();
    const double x = screens_shown(hub.current_x), z = screens_shown(hub.current_z);
    // x comes first, so the angle runs from +z toward +x, matching the sine and cosine in
    // set_current. A still current gives 0, hence from 180.
    const double direction = std::atan2(x, z);
    ui.direction = static_cast<float>(direction);
    ui.speed = static_cast<float>(std::hypot(x, z));
    double from = direction * 180 / kPiDouble - 180;
    // Up to here from lies between -360 and 0. With x = 1 and z = 0 the direction is 90 degrees,
    // from is -90, and this makes it 270.
    if (from < 0) from += 360;
    ui.from = static_cast<float>(from);
}

void build(GuiWindow& w, Current& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.89f, -0.83f, 0.89f, 0.91f, kGuiDialog);
    w.gui_set_title("Atmospheric Settings");
    screens_add_option_boxes(w, kBoxes, kBoxCount, -0.85f, -0.3f, 0.65f, 0.15f, kSlotBoxes);
    // Must come before the rows, whose labels and positions read ui.
    take_current(ui);
    for (int r = 0; r < kRows; ++r) {
        const LabelledSlider s = screens_add_row(w, r, -0.1f, 0.7f, 0.68f - 0.2f * static_cast<float>(r), 0.1f);
        write_label(w, ui, r);
        s.slider->gui_set_slider_value(position_of(ui, r));
    }
    w.user[kSlotOther].ptr = gui_add_control_at(w, -0.8f, -0.7f, -0.35f, -0.58f, kGuiPushButton, "Other Options >>");
    screens_add_tabs(w, kSettingsTabs, kSettingsTabCount, -0.93f, -0.83f);
}

// At speed 0 both parts become zero and the hub no longer tells the direction; ui still does, so
// raising the speed again resumes the old course.
void set_current(Current& ui) {
    SceneProxy& hub = scene_proxy();
    hub.current_x = ui.speed * std::sin(ui.direction);
    hub.current_z = ui.speed * std::cos(ui.direction);
}

void slider_moved(GuiWindow& w, Current& ui) {
    const int r = screens_active_row(w, kRows);
    if (r < 0) return;
    const float s = screens_slider_value(*screens_row_slider(w, r));
    App& a = app();
    Sky& sky = *neighbours().sky;
    switch (r) {
    case kFieldSize:
        // The size is stored even while the field is hidden; only the refill waits until it is
        // shown.
        sky.sky_set_streak_volume(s);
        if (a.see_field) sky.sky_fill_streaks(false);
        break;
    case kFieldDensity:
        // Without the flow field shown there is nothing to thin or thicken.
        if (!a.see_field) return;
        sky.sky_set_streak_intensity(s / 255);
        sky.sky_fill_streaks(false);
        break;
    case kCurrentFrom:
        ui.from = s * 360 / 255;
        // Not wrapped at a full turn, as only sine and cosine use it: from 270 gives 450 degrees,
        // the same course as 90.
        ui.direction = static_cast<float>((ui.from + 180) * kPiDouble / 180);
        set_current(ui);
        break;
    case kCurrentSpeed:
        ui.speed = 0.04f * s;
        set_current(ui);
        break;
    // Position 0 still leaves a step of 8 ms, and position 100 gives 38 ms.
    case kFrameStep: a.sleep_time = screens_trunc(0.3f * s + 8); break;
    // Kept within 5 to 100 ms: position 10 would give 4 ms and is stored as 5.
    default: a.step_time = screens_trunc(std::clamp(0.4f * s, 5.0f, 100.0f)); break;
    }
    write_label(w, ui, r);
}

void activate(GuiWindow& w) {
    if (screens_tab_activated(w, kSettingsTabs, kSettingsTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    App& a = app();
    if (c == w.user[kSlotOther].ptr) {
        screens_send_weather();
        overlay().pending_screen_command = kScreenCommandAdvancedWeather;
        w.open = 0;
    } else if (c == screens_option_box(w, kSlotBoxes, kShowFlowField)) {
        a.see_field = c->on ? 1 : 0;
        // New places as well as directions: the streaks were not kept up while hidden.
        if (a.see_field) neighbours().sky->sky_fill_streaks(true);
    } else {
        // The mask names the flow field box, which has its own branch above because showing the
        // field also needs a refill.
        screens_store_option_boxes(w, kBoxes, kBoxCount, kSlotBoxes, 1u << kShowFlowField);
    }
}

// The Current needs no writing back here, since each move of its sliders has already put it in the
// hub.
void closing(GuiWindow& w, Current&) { screens_close_sends_weather(w); }

void command(GuiWindow& w, Current& ui, int32_t message) {
    if (message == kGuiActivate) activate(w);
    else if (message == kGuiChildSliderMoved) slider_moved(w, ui);
}

constexpr GuiWindowTable<Current> kTable{.build = build, .command = command, .close = closing};

}  // namespace

int32_t atmosphere_settings_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
