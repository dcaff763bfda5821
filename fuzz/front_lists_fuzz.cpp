// fuzz-links: screens scene app platform
// The Free Flight window's list files and the pilot's logbook on hostile
// text: counts stay within the tables, every text ends within its slot,
// every number is finite and the totals stay in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "screens/screens_local.h"
#include "screens/start_lists_local.h"

namespace {

// These tables outlive each input, so slots past the count a reader returns may still hold records
// from an earlier one; the checks stop at that count.
StartPoint g_points[kMaxStartPoints];
MapLabel g_labels[kMaxStartPoints];
SideRunway g_runways[kMaxStartPoints];
Tracker g_trackers[kMaxTrackers];

// Aborting makes the fuzzer keep the input as a crash, and unlike assert it still works when
// NDEBUG is defined.
void check(bool ok) {
    if (!ok) std::abort();
}

// Handed to parse_logbook as its callback. Each memchr is bounded by its array, so an unterminated
// text fails the check instead of being read past its end.
void check_entry(const LogbookEntry& e, void*) {
    check(std::memchr(e.date, 0, sizeof e.date) && std::memchr(e.vehicle, 0, sizeof e.vehicle) &&
          std::memchr(e.description, 0, sizeof e.description) && std::isfinite(e.hours));
}

}  // namespace

// All four list readers and the logbook reader get the same whole input, with no selector byte, so
// one input exercises all five.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app().log_path = nullptr;
    const char* text = reinterpret_cast<const char*>(data);
    const int points = parse_start_points(text, size, "fuzz", g_points, kMaxStartPoints);
    // This must come before the loop: a count above kMaxStartPoints would index past the table.
    check(points >= 0 && points <= kMaxStartPoints);
    for (int i = 0; i < points; ++i)
        check(std::isfinite(g_points[i].longitude) && std::isfinite(g_points[i].latitude) &&
              std::isfinite(g_points[i].heading));
    const int labels = parse_map_labels(text, size, "fuzz", g_labels, kMaxStartPoints);
    check(labels >= 0 && labels <= kMaxStartPoints);
    for (int i = 0; i < labels; ++i) check(std::memchr(g_labels[i].text, 0, kMapLabelSize) != nullptr);
    const int runways = parse_side_runways(text, size, "fuzz", g_runways, kMaxStartPoints);
    check(runways >= 0 && runways <= kMaxStartPoints);
    for (int i = 0; i < runways; ++i)
        check(std::memchr(g_runways[i].name, 0, kRunwayNameSize) && g_runways[i].name[0] != '\0' &&
              std::isfinite(g_runways[i].point.heading));
    const int trackers = parse_trackers(text, size, "fuzz", g_trackers, kMaxTrackers);
    check(trackers >= 0 && trackers <= kMaxTrackers);
    for (int i = 0; i < trackers; ++i)
        check(std::memchr(g_trackers[i].name, 0, kTrackerTextSize) && std::memchr(g_trackers[i].url, 0, kTrackerTextSize));
    LogbookTotals totals;
    parse_logbook(text, size, check_entry, nullptr, totals);
    check(std::isfinite(totals.hours) && totals.flights >= 0);
    // One process runs many inputs, so log text left here would pile up from one to the next.
    app().log.clear();
    return 0;
}
