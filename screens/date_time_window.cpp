// "Date and Time": the calendar date, the year, the time of day and the
// visible stars, and a button that copies the computer's clock. The calendar
// has no leap years; the date value counts 24 a year from 1 January 2005.
#include <algorithm>
#include <cmath>

#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "platform/clock.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {


enum Row { kDate, kYear, kTime, kStars, kRows };
constexpr int kSlotNow = 64;

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Years either side of 2005 a date value may show; far beyond the year slider's reach.
constexpr int32_t kYearOffsetLimit = 1000000;

// The working values, shared by every message of the window.
struct Calendar {
    float y = 0;              // position in the year, date-value units 0..24
    int32_t day_of_year = 0;  // 0..365; 0 shows 1 January
    int32_t day = 1;          // of the month
    int32_t month = 0;        // 0 = January
    int32_t year_offset = 0;  // from 2005
    int32_t hour = 0, minute = 0;
};

GuiWindow* slider(GuiWindow& w, int r) { return screens_row_slider(w, r); }
GuiControl* label(GuiWindow& w, int r) { return screens_row_label(w, r); }

// Day of the month and month from the day of the year.
void day_and_month(Calendar& c) {
    c.day = std::max(1, c.day_of_year);
    c.month = 0;
    while (c.month < 12 && c.day > kMonthDays[c.month]) c.day -= kMonthDays[c.month++];
}

void set_time(Calendar& c, float t) {
    c.hour = screens_trunc(t);
    c.minute = screens_trunc((t - static_cast<float>(c.hour)) * 60);
}

void write_date(GuiWindow& w, const Calendar& c) {
    screens_set_label(label(w, kDate), "Date = %02d / %02d / %04d", c.day, c.month + 1, 2005 + c.year_offset);
}

void write_time(GuiWindow& w, const Calendar& c) {
    screens_set_label(label(w, kTime), "Time of Day %02d:%02d", c.hour, c.minute);
}

// The date value of the day and year chosen.
void store_date(const Calendar& c) {
    scene_proxy().day_counter = static_cast<float>(c.day_of_year) * 24 / 365 + 24 * static_cast<float>(c.year_offset);
}

void build(GuiWindow& w, Calendar& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.78f, -0.83f, 0.78f, 0.91f, kGuiDialog);
    w.gui_set_title("Date and Time");
    for (int r = 0; r < kRows; ++r) {
        (void)screens_add_row(w, r, -0.7f, 0.7f, 0.68f - 0.22f * static_cast<float>(r), 0.09f);
    }
    w.user[kSlotNow].ptr = gui_add_control_at(w, 0.2f, -0.35f, 0.7f, -0.23f, kGuiPushButton, "Set time to Now");
    screens_add_tabs(w, kWeatherTabs, kWeatherTabCount, -0.93f, -0.83f);

    const SceneProxy& hub = scene_proxy();
    const float d = screens_shown(hub.day_counter);
    const float t = screens_shown(hub.time_of_day);
    Calendar& c = ui;
    // The floored remainder: a date before 1995 too shows a day of its year.
    c.y = std::fmod(d + 240, 24.0f);
    if (c.y < 0) c.y += 24;
    c.day_of_year = std::clamp(screens_trunc(c.y * 365 / 24 + 0.5f), 0, 365);
    // (d - y) / 24 is a whole number of years but for rounding; it is rounded
    // to the nearest, so that years before 2005 are not shown one year late.
    c.year_offset = screens_trunc(std::floor((d - c.y) / 24 + 0.5f));
    c.year_offset = std::clamp(c.year_offset, -kYearOffsetLimit, kYearOffsetLimit);
    day_and_month(c);
    set_time(c, t);
    write_date(w, c);
    screens_set_label(label(w, kYear), "Year = %d", 2005 + c.year_offset);
    write_time(w, c);
    screens_set_label(label(w, kStars), "Visible Stars");
    slider(w, kDate)->gui_set_slider_value(static_cast<float>(c.day_of_year) * 255 / 365);
    slider(w, kYear)->gui_set_slider_value(static_cast<float>(c.year_offset) + 127.5f);
    slider(w, kTime)->gui_set_slider_value(10.625f * t);
    slider(w, kStars)->gui_set_slider_value(static_cast<float>(neighbours().sky->sky_visible_stars()) / 6);
}

void slider_moved(GuiWindow& w, Calendar& ui) {
    const int r = screens_active_row(w, kRows);
    if (r < 0) return;
    const float s = screens_slider_value(*slider(w, r));
    Calendar& c = ui;
    switch (r) {
    case kDate:
        c.day_of_year = screens_trunc(s * 365 / 255 + 0.5f);
        day_and_month(c);
        write_date(w, c);
        store_date(c);
        break;
    case kYear:
        c.year_offset = screens_trunc(s - 127.5f);
        screens_set_label(label(w, kYear), "Year = %d", 2005 + c.year_offset);
        write_date(w, c);
        store_date(c);
        break;
    case kTime: {
        const float t = 0.09412f * s;
        scene_proxy().time_of_day = t;
        set_time(c, t);
        write_time(w, c);
        break;
    }
    default: {
        const int32_t n = screens_trunc(6 * s);
        neighbours().sky->sky_set_visible_stars(n);
        screens_set_label(label(w, kStars), "Visible Stars %d", n);
        break;
    }
    }
}

// The computer's clock, as the date and time of the world.
void set_to_now(GuiWindow& w, Calendar& ui) {
    const LocalTime now = date_time_clock()();
    Calendar& c = ui;
    const int month = std::clamp(static_cast<int>(now.month), 1, 12);
    c.day = now.day;
    c.month = month - 1;
    c.day_of_year = now.day;
    for (int m = 0; m + 1 < month; ++m) c.day_of_year += kMonthDays[m];
    c.year_offset = static_cast<int32_t>(now.year) - 2005;
    c.hour = now.hour;
    c.minute = now.minute;
    const float t = static_cast<float>(now.hour) + static_cast<float>(now.minute) / 60;
    scene_proxy().time_of_day = t;
    store_date(c);
    slider(w, kDate)->gui_set_slider_value(static_cast<float>(c.day_of_year) * 255 / 365);
    slider(w, kYear)->gui_set_slider_value(static_cast<float>(c.year_offset) + 127.5f);
    slider(w, kTime)->gui_set_slider_value(10.625f * t);
    write_date(w, c);
    screens_set_label(label(w, kYear), "Year = %d", static_cast<int>(now.year));
    write_time(w, c);
}

void activate(GuiWindow& w, Calendar& ui) {
    if (screens_tab_activated(w, kWeatherTabs, kWeatherTabCount)) return;
    if (w.gui_active_control() == w.user[kSlotNow].ptr) set_to_now(w, ui);
}

void closing(GuiWindow& w, Calendar&) { screens_close_sends_weather(w); }

void command(GuiWindow& w, Calendar& ui, int32_t message) {
    if (message == kGuiActivate) activate(w, ui);
    else if (message == kGuiChildSliderMoved) slider_moved(w, ui);
}

constexpr GuiWindowTable<Calendar> kTable{.build = build, .command = command, .close = closing};

}  // namespace

int32_t date_time_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
