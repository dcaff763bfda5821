#include <cmath>
#include <cstdlib>

#include "app/scene_proxy.h"

namespace {
// The calendar ignores leap years: February always has 28 days.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

bool SceneProxy::scene_proxy_set_clock_from_pc(bool set_date, bool set_time) {
    set_clock_from(local_time(), set_date, set_time);
    return set_date;
}

void SceneProxy::set_clock_from(const LocalTime& now, bool set_date, bool set_time) {
    if (set_time) time_of_day = float(now.hour) + float(now.minute) / 60.0f;
    if (!set_date) return;
    int day_of_year = now.day;
    for (int m = 0; m + 1 < now.month && m < 12; ++m) day_of_year += kMonthDays[m];
    day_counter = float(day_of_year) * 24.0f / 365.0f + float(int(now.year) - kDayCounterBaseYear) * 24.0f;
}

void SceneProxy::simulated_calendar_date(LocalTime& out) {
    out = LocalTime{};
    if (!calendar_valid_ || day_counter != calendar_counter_) {
        // The counter runs 24 units a year; the 240 keeps the remainder
        // positive for dates up to ten years before the base year.
        float r = std::fmod(day_counter + 240.0f, 24.0f);
        long day_of_year = std::lround(r * 365.0f / 24.0f);
        long year_index = std::lround((day_counter - r) / 24.0f);
        // The clock puts 31 December at a whole number of years (day 365 of
        // 365), where the remainder starts again at 0: that is the last day
        // of the year before, not a second 1 January.
        if (day_of_year < 1) {
            day_of_year = 365;
            --year_index;
        }
        int m = 0;
        while (m < 12 && day_of_year > kMonthDays[m]) {
            day_of_year -= kMonthDays[m];
            ++m;
        }
        calendar_year_ = uint16_t(year_index + kDayCounterBaseYear);
        calendar_month_ = uint16_t(m + 1);
        calendar_day_ = uint16_t(day_of_year);
        calendar_counter_ = day_counter;
        calendar_valid_ = true;
    }
    out.year = calendar_year_;
    out.month = calendar_month_;
    out.day = calendar_day_;
    float hours = std::fabs(time_of_day);
    int hour = int(hours);
    float f = hours - float(hour);
    int minute = int(f * 60.0f);
    int second = int(f * 3600.0f - float(minute) * 60.0f);
    out.hour = uint16_t(hour);
    out.minute = uint16_t(minute);
    out.second = uint16_t(second);
}
