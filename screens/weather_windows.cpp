// "Weather and Time" and "Forecast Weather and Time": the same grid of
// thirteen sliders and the same weather-type box, the first on the live
// weather of the hub, the sky and the sea, the second on the forecast the
// drift moves towards. Every slider acts at once; there is no Apply button.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {


// The grid's rows: the left column top to bottom, then the right column below the box.
enum Row {
    kWindFrom, kWindSpeed, kWaveHeight, kLowVisibility, kLowClouds, kHighClouds, kTimeOfDay,
    kHighVisibility, kCloudThickness, kFogAltitude, kCloudBase, kCloudTop,
    kLastRow,  // volumetric clouds in the live window, the water level in the forecast
    kRows
};

// Where each window keeps its pointers among its slots.
constexpr int kSlotBox = 64;

// Where each row lives in a forecast set.
constexpr int kForecastSlot[kRows] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 9, 7, 8, 12};
constexpr int kForecastIndex = 13;

// In double, so that a wind towards pi (in float) shows from 0, not from 359.
constexpr double kPiDouble = 3.14159265358979323846;
constexpr float kFeet = 3.28084f;
constexpr float kKnots = 1.945f;

GuiWindow* slider(GuiWindow& w, int r) { return screens_row_slider(w, r); }
GuiControl* label(GuiWindow& w, int r) { return screens_row_label(w, r); }
GuiWindow* box(GuiWindow& w) { return static_cast<GuiWindow*>(w.user[kSlotBox].ptr); }


void build_grid(GuiWindow& w, const char* title) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.78f, -0.83f, 0.78f, 0.91f, kGuiDialog);
    w.gui_set_title(title);
    for (int r = 0; r < kRows; ++r) {
        const bool left = r < kHighVisibility;
        const int k = left ? r : r - kHighVisibility;
        const float y = (left ? 0.68f : 0.46f) - 0.22f * static_cast<float>(k);
        (void)screens_add_row(w, r, left ? -0.74f : 0.12f, left ? -0.12f : 0.74f, y, 0.09f);
    }
    screens_add_tabs(w, kWeatherTabs, kWeatherTabCount, -0.93f, -0.83f);
    // Last, so that its open list lies over the sliders below it.
    GuiWindow* types = gui_add_child_at(w, 0.12f, 0.59f, 0.74f, 0.75f, kGuiComboBox);
    for (const char* name : kWeatherTypeNames) types->gui_top_add_list_item(name);
    types->gui_window_fit_combo_list();
    w.user[kSlotBox].ptr = types;
}

// The value a slider at s stands for (the water level's from its base; the
// volumetric clouds' is a count, 0.2 s truncated).
float value_from(int r, float s, bool forecast, float level_base) {
    switch (r) {
    case kWindFrom: return static_cast<float>(s * 2 * kPiDouble / 255);
    case kWindSpeed: return 0.1f * s;
    case kWaveHeight: return std::max(s / 20, 0.1f);
    case kLowVisibility: return 100 * s + 128;
    case kLowClouds:
    case kHighClouds: return s / 255;
    case kTimeOfDay: return 0.09412f * s;
    case kHighVisibility: return 500 * s + 25000;
    case kCloudThickness: return 10 * s;
    case kFogAltitude:
    case kCloudBase: return 25 * s;
    case kCloudTop: return 50 * s;
    default: return forecast ? level_base + (s - 127.5f) * 0.25f : std::trunc(0.2f * s);
    }
}

// A row's label for value v (non-finite shown as 0).
void write_label(GuiWindow& w, int r, float v, bool forecast) {
    v = screens_shown(v);
    GuiControl* l = label(w, r);
    switch (r) {
    case kWindFrom: {
        // The wind blows towards its direction; the label names where it comes from.
        double from = v * 180 / kPiDouble - 180;
        if (from < 0) from += 360;
        screens_set_label(l, "Wind From %d", screens_trunc(static_cast<float>(from)));
        break;
    }
    case kWindSpeed: screens_set_label(l, "Wind Speed %d kt", screens_trunc(v * kKnots)); break;
    case kWaveHeight: screens_set_label(l, "Wave Height %3.1f ft", static_cast<double>(v * kFeet)); break;
    case kLowVisibility: screens_set_label(l, "Low Visibility %d m", screens_trunc(v)); break;
    case kLowClouds: screens_set_label(l, "Low Clouds %d %%", screens_trunc(100 * v)); break;
    case kHighClouds: screens_set_label(l, "High Clouds %d %%", screens_trunc(100 * v)); break;
    case kTimeOfDay: {
        const int32_t hours = screens_trunc(v);
        screens_set_label(l, "Time of Day %02d:%02d", hours, screens_trunc((v - static_cast<float>(hours)) * 60));
        break;
    }
    case kHighVisibility: screens_set_label(l, "High Visibility %d", screens_trunc(v)); break;
    case kCloudThickness: screens_set_label(l, "Cloud Thickness %d ft", screens_trunc(v * kFeet)); break;
    case kFogAltitude: screens_set_label(l, "Fog Altitude %d ft", screens_trunc(v * kFeet)); break;
    case kCloudBase: screens_set_label(l, "Cloud Base %d ft", screens_trunc(v * kFeet)); break;
    case kCloudTop: screens_set_label(l, "Cloud Top %d ft", screens_trunc(v * kFeet)); break;
    default:
        if (forecast) screens_set_label(l, "Water Level %3.1f", static_cast<double>(v));
        else screens_set_label(l, "Volumetric Clouds %d", screens_trunc(v));
        break;
    }
}

// Where a row's slider stands for value v; the slider clamps it to 0..255.
float position_of(int r, float v, bool forecast, float level_base) {
    v = screens_shown(v);
    switch (r) {
    case kWindFrom: return static_cast<float>(v * 255 / (2 * kPiDouble));
    case kWindSpeed: return 10 * v;
    case kWaveHeight: return 20 * v;
    case kLowVisibility: return (v - 100) * 0.01f;
    case kLowClouds:
    case kHighClouds: return v * 255;
    case kTimeOfDay: return 10.625f * v;
    case kHighVisibility: return (v - 25000) / 500;
    case kCloudThickness: return v * 0.1f;
    case kFogAltitude:
    case kCloudBase: return v / 25;
    case kCloudTop: return v / 50;
    default: return forecast ? (v - level_base) * 4 + 127.5f : 5 * v;
    }
}

void show_row(GuiWindow& w, int r, float v, bool forecast, float level_base) {
    write_label(w, r, v, forecast);
    slider(w, r)->gui_set_slider_value(position_of(r, v, forecast, level_base));
}

// ---- Weather and Time: the live weather ----

// Rain, hail, snow, thunder, low visibility and cumulus cover of each weather type.
struct WeatherType {
    float rain, hail, snow;
    bool thunder;
    float low_visibility, cumulus_cover;
};
constexpr WeatherType kTypeWeather[kWeatherTypes] = {
    {0, 0, 0, false, 25000, 0},   {0, 0, 0, false, 20000, 0.2f}, {0, 0, 0, false, 5000, 0.5f},
    {0, 0, 0, true, 5000, 0.5f},  {1, 0, 0, false, 5000, 0.5f},  {1, 0, 0, true, 5000, 0.5f},
    {0, 1, 0, false, 5000, 0.5f}, {0, 1, 0, true, 5000, 0.5f},   {0, 0, 1, false, 5000, 0.5f},
};

float live_value(int r) {
    const SceneProxy& hub = scene_proxy();
    Sky& sky = *neighbours().sky;
    switch (r) {
    case kWindFrom: return hub.wind_direction;
    case kWindSpeed: return hub.wind_speed;
    case kWaveHeight: return neighbours().sea->sea_wave_height();
    case kLowVisibility: return hub.fog_air;
    case kLowClouds: return sky.cloud_field_get_cover();
    case kHighClouds: return sky.cloud_layer_get_cover();
    case kTimeOfDay: return hub.time_of_day;
    case kHighVisibility: return hub.fog_max;
    case kCloudThickness: return sky.cloud_field_get_size();
    case kFogAltitude: return hub.fog_alt;
    case kCloudBase: return hub.cloud_base;
    case kCloudTop: return hub.cloud_high;
    default: return static_cast<float>(sky.sky_volumetric_clouds());
    }
}

// A new wind reshapes the waves and, while shown, turns the flow-field streaks.
void wind_changed() {
    neighbours().sea->sea_init_spectrum();
    if (app().see_field) neighbours().sky->sky_fill_streaks(false);
}

void set_live(int r, float v) {
    SceneProxy& hub = scene_proxy();
    Sky& sky = *neighbours().sky;
    switch (r) {
    case kWindFrom:
        hub.scene_proxy_set_wind(screens_shown(hub.wind_speed), v);
        wind_changed();
        break;
    case kWindSpeed:
        hub.scene_proxy_set_wind(v, screens_shown(hub.wind_direction));
        wind_changed();
        break;
    case kWaveHeight: neighbours().sea->sea_set_wave_height(v); break;  // rebuilds the spectrum
    case kLowVisibility: hub.fog_air = v; break;
    case kLowClouds: sky.cloud_field_set_cover(v); break;
    case kHighClouds: sky.cloud_layer_set_cover(v); break;
    case kTimeOfDay: hub.time_of_day = v; break;
    case kHighVisibility: hub.fog_max = v; break;
    case kCloudThickness: sky.cloud_field_set_size(v); break;
    case kFogAltitude: hub.fog_alt = v; break;
    case kCloudBase: hub.cloud_base = v; break;
    case kCloudTop: hub.cloud_high = v; break;
    default: sky.sky_set_volumetric_clouds(screens_trunc(v)); break;
    }
}

// The weather type that describes the present weather.
int live_weather_type() {
    Sky& sky = *neighbours().sky;
    const bool thunder = sky.sky_thunder();
    if (sky.sky_precipitation(SkyPrecipitation::snow) != 0) return 8;
    if (sky.sky_precipitation(SkyPrecipitation::hail) != 0) return thunder ? 7 : 6;
    if (sky.sky_precipitation(SkyPrecipitation::rain) != 0) return thunder ? 5 : 4;
    if (sky.cloud_layer_get_cover() != 0 || sky.cloud_field_get_cover() != 0)
        return thunder ? 3 : (scene_proxy().fog_air >= 15000 ? 1 : 2);
    return 0;
}

void refresh_live(GuiWindow& w) {
    for (int r = 0; r < kRows; ++r) show_row(w, r, live_value(r), false, 0);
    box(w)->gui_window_select_combo_text(kWeatherTypeNames[live_weather_type()]);
}

void choose_live_type(GuiWindow& w, int item) {
    if (item < 0 || item >= kWeatherTypes) return;
    const WeatherType& t = kTypeWeather[item];
    SceneProxy& hub = scene_proxy();
    Sky& sky = *neighbours().sky;
    sky.sky_set_precipitation(SkyPrecipitation::rain, t.rain);
    sky.sky_set_precipitation(SkyPrecipitation::hail, t.hail);
    sky.sky_set_precipitation(SkyPrecipitation::snow, t.snow);
    sky.sky_set_thunder(t.thunder);
    hub.fog_air = t.low_visibility;
    hub.fog_alt = screens_shown(hub.cloud_base);
    sky.cloud_field_set_cover(t.cumulus_cover);
    sky.cloud_layer_set_cover(0);
    sky.sky_set_volumetric_clouds(0);
    for (int r : {kLowVisibility, kLowClouds, kHighClouds, kLastRow, kFogAltitude}) show_row(w, r, live_value(r), false, 0);
}

void live_slider_moved(GuiWindow& w) {
    const int r = screens_active_row(w, kRows);
    if (r < 0) return;
    const float s = screens_slider_value(*slider(w, r));
    set_live(r, value_from(r, s, false, 0));
    // With the drift on, the time moves the whole forecast weather: show all of it.
    if (r == kTimeOfDay && app().use_forecast) {
        w.gui_send(kGuiReactivated);
        return;
    }
    write_label(w, r, live_value(r), false);
}

void live_child_activated(GuiWindow& w) {
    if (w.gui_active_child() == box(w)) choose_live_type(w, box(w)->gui_top_selected_index());
    // The drift starts again from the weather as it now is.
    neighbours().sky->sky_snapshot_weather();
    screens_send_weather();
}

// ---- Forecast Weather and Time: the target set of the forecast ----

float* forecast_record() { return scene_proxy().forecast + kForecastValues; }

// The water level's base, from the forecast's level at the first message of the run.
struct ForecastLevelBase {
    float base = screens_shown(forecast_record()[kForecastSlot[kLastRow]]);
};
float& forecast_level_base() { return current_run().part<ForecastLevelBase>().base; }

constexpr float kForecastTypeIndex[kWeatherTypes] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f};

int forecast_weather_type(float index) {
    index = screens_shown(index);
    for (int item = kWeatherTypes - 1; item > 0; --item)
        if (index > static_cast<float>(item)) return item;
    return 0;
}

void show_forecast_row(GuiWindow& w, int r) {
    show_row(w, r, forecast_record()[kForecastSlot[r]], true, forecast_level_base());
}

void refresh_forecast(GuiWindow& w) {
    for (int r = 0; r < kRows; ++r) show_forecast_row(w, r);
    box(w)->gui_window_select_combo_text(kWeatherTypeNames[forecast_weather_type(forecast_record()[kForecastIndex])]);
}

void choose_forecast_type(GuiWindow& w, int item) {
    if (item < 0 || item >= kWeatherTypes) return;
    float* f = forecast_record();
    f[kForecastIndex] = kForecastTypeIndex[item];
    f[kForecastSlot[kLowVisibility]] = kTypeWeather[item].low_visibility;
    f[kForecastSlot[kFogAltitude]] = screens_shown(f[kForecastSlot[kCloudBase]]);
    f[kForecastSlot[kLowClouds]] = kTypeWeather[item].cumulus_cover;
    f[kForecastSlot[kHighClouds]] = 0;
    for (int r : {kLowVisibility, kFogAltitude, kLowClouds, kHighClouds}) show_forecast_row(w, r);
}

void forecast_slider_moved(GuiWindow& w) {
    const int r = screens_active_row(w, kRows);
    if (r < 0) return;
    const float v = value_from(r, screens_slider_value(*slider(w, r)), true, forecast_level_base());
    forecast_record()[kForecastSlot[r]] = v;
    write_label(w, r, v, true);
}

void forecast_child_activated(GuiWindow& w) {
    const GuiWindow* child = w.gui_active_child();
    if (child == box(w)) {
        choose_forecast_type(w, box(w)->gui_top_selected_index());
    } else if (screens_active_row(w, kRows) == kLastRow) {
        // Each drag moves the level from where the last one ended.
        forecast_level_base() = screens_shown(forecast_record()[kForecastSlot[kLastRow]]);
        slider(w, kLastRow)->gui_set_slider_value(127.5f);
    }
}

}  // namespace

int32_t weather_time_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild:
        build_grid(window, "Weather and Time");
        window.gui_send(kGuiReactivated);
        break;
    case kGuiActivate: (void)screens_tab_activated(window, kWeatherTabs, kWeatherTabCount); break;
    case kGuiReactivated: refresh_live(window); break;
    case kGuiClose:
        neighbours().sky->sky_snapshot_weather();
        screens_send_weather();
        break;
    case kGuiChildActivated: live_child_activated(window); break;
    case kGuiChildSliderMoved: live_slider_moved(window); break;
    default: break;
    }
    return 0;
}

int32_t forecast_weather_window_proc(GuiWindow& window, int32_t message) {
    (void)forecast_level_base();
    switch (message) {
    case kGuiBuild:
        build_grid(window, "Forecast Weather and Time");
        window.gui_send(kGuiReactivated);
        break;
    case kGuiActivate: (void)screens_tab_activated(window, kWeatherTabs, kWeatherTabCount); break;
    case kGuiReactivated: refresh_forecast(window); break;
    case kGuiChildActivated: forecast_child_activated(window); break;
    case kGuiChildSliderMoved: forecast_slider_moved(window); break;
    default: break;
    }
    return 0;
}
