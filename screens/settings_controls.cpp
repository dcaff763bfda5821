// What the settings windows share: labelled sliders, labels that show a value
// however it arrived, and the tab bar that hides one window and asks for the next.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/neighbours.h"
#include "platform/clock.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens_local.h"

const char* const kWeatherTypeNames[kWeatherTypes] = {
    "Clear", "Scattered", "Cloudy", "Cloudy + Thunders", "Rain", "Rain + Thunders", "Hail", "Hail + Thunders", "Snow",
};

const SettingsTab kWeatherTabs[kWeatherTabCount] = {
    {"Weather", -0.75f, -0.45f, kScreenCommandWeatherTime, true},
    {"Time", -0.4f, -0.1f, kScreenCommandDateTime, true},
    {"Forecast", -0.05f, 0.25f, kScreenCommandForecastWeather, true},
    {"Advanced", 0.3f, 0.6f, kScreenCommandAdvancedWeather, true},
};

LabelledSlider screens_add_labelled_slider(GuiWindow& w, float x1, float x2, float label_y1, float slider_height) {
    LabelledSlider s;
    s.label = screens_add_control(w, x1, label_y1, x2, label_y1 + 0.1f, kGuiLabel);
    s.slider = screens_add_child(w, x1, label_y1 - slider_height, x2, label_y1, kGuiHSlider);
    return s;
}

float screens_slider_value(const GuiWindow& slider) {
    const float v = std::round(slider.gui_slider_value() * 4096) / 4096;
    return std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0.0f;
}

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

int32_t screens_trunc(float value) {
    if (!std::isfinite(value)) return 0;
    // Beyond +-2^31 a conversion is undefined; the slider shows such values clamped anyway.
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483520.0f) return -2147483520;
    return static_cast<int32_t>(value);
}

void screens_add_tabs(GuiWindow& w, const SettingsTab* tabs, int count, float y1, float y2) {
    for (int i = 0; i < count; ++i) screens_add_control(w, tabs[i].x1, y1, tabs[i].x2, y2, kGuiCutCornerButton, tabs[i].caption);
}

bool screens_tab_activated(GuiWindow& w, const SettingsTab* tabs, int count) {
    const GuiControl* c = w.gui_active_control();
    if (!c || c->kind != kGuiCutCornerButton || !c->text) return false;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(c->text, tabs[i].caption) != 0) continue;
        if (tabs[i].sends_weather) screens_send_weather();
        overlay().pending_screen_command = tabs[i].command;
        w.open = 0;
        return true;
    }
    return false;
}

void screens_send_weather() { neighbours().net->net_send_weather(); }

LocalClock& date_time_clock() {
    static LocalClock clock = local_time;
    return clock;
}
