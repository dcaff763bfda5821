// The pilot record: who flies and the counters of the flight under way, and
// the pilot's logbook file, one tab-separated line per flight.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

void copy_text(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

}  // namespace

PilotRecord& pilot_record() { return current_run().part<PilotRecord>(); }

const char* pilot_record_name() { return settings_extras().pilot_name; }

void pilot_record_set_name(const char* name) {
    copy_text(settings_extras().pilot_name, sizeof settings_extras().pilot_name, name);
}

void pilot_record_init() {
    PilotRecord& r = pilot_record();
    r = PilotRecord{};
    (void)get_user_name(r.call_sign, sizeof r.call_sign);
    copy_text(r.port, sizeof r.port, kPilotDefaultPort);
}

void pilot_record_begin_flight(const char* description) {
    PilotRecord& r = pilot_record();
    copy_text(r.description, sizeof r.description, description);
    r.hours = 0;
    r.kills = 0;
    r.score = 0;
    r.start = scene_proxy().time_of_day;
}

void pilot_record_add_kills(int32_t delta) { pilot_record().kills += delta; }
void pilot_record_add_score(int32_t delta) { pilot_record().score += delta; }

float flight_hours(float start, float end) {
    const float hours = end - start;
    // A flight over midnight of the simulated clock ends on the next day.
    return hours < 0 ? hours + 24.0f : hours;
}

bool logbook_path(const char* pilot, char* out, size_t size) {
    if (!pilot || !is_safe_name(pilot, kPilotNameSize - 1)) return false;
    const int n = std::snprintf(out, size, "profiles\\%s.txt", pilot);
    return n > 0 && static_cast<size_t>(n) < size;
}

void format_logbook_line(const LocalTime& date, const PilotRecord& r, char* out, size_t size) {
    char day[32];
    std::snprintf(day, sizeof day, "%02d/%02d/%04d", date.day, date.month, date.year);
    std::snprintf(out, size, "%s\t%s\t%4.2f\t%d\t%d\t%s\n", day, r.vehicle, static_cast<double>(r.hours), r.kills,
                  r.score, r.description);
}

bool pilot_record_append_logbook(const char* vehicle_name) {
    PilotRecord& r = pilot_record();
    SceneProxy& hub = scene_proxy();
    // A line names the vehicle flown; without one there was no flight to enter.
    if (!vehicle_name || !is_safe_name(vehicle_name, sizeof r.vehicle - 1) || std::strchr(vehicle_name, '[')) {
        log_printf("Logbook not written: no vehicle was flown");
        return false;
    }
    copy_text(r.vehicle, sizeof r.vehicle, vehicle_name);
    r.end = hub.time_of_day;
    r.hours = flight_hours(r.start, r.end);
    if (!std::isfinite(r.hours)) r.hours = 0;
    char path[kPilotNameSize + 16];
    if (!logbook_path(pilot_record_name(), path, sizeof path)) {
        log_printf("Logbook not written: \"%s\" is not a usable pilot name", pilot_record_name());
        return false;
    }
    LocalTime date;
    hub.simulated_calendar_date(date);
    char line[kPilotDescriptionSize + 2 * kPilotNameSize + 64];
    format_logbook_line(date, r, line, sizeof line);
    // The logbook is the pilot's record: the old lines and the new one are
    // written beside it and renamed over it, so a failed write loses nothing.
    std::vector<uint8_t> old;
    if (is_file(path) && !read_file(path, old)) {
        log_printf("Logbook %s cannot be read; the flight is not entered", path);
        return false;
    }
    (void)make_folder("profiles");
    std::string text(old.begin(), old.end());
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += line;
    if (!save_file_atomically(path, text.data(), text.size())) {
        log_printf("Logbook %s cannot be written", path);
        return false;
    }
    return true;
}
