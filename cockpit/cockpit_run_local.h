// What the cockpit's instruments keep for the run between their windows'
// openings: the window tree's GPS receiver, whose trip, track log and goto go
// on while its window is shut, and the marine radar's range, mode, marks and
// chart, shown again as they were when it opens. The program's stop resets it.
#pragma once

#include "cockpit/gps_local.h"
#include "cockpit/marine_radar_local.h"

/// The instruments' values that outlive their windows.
struct CockpitRun {
    GpsInstrument gps;       ///< the receiver of the window tree (a panel's GPS owns a private one)
    MarineRadarState radar;  ///< the marine radar's settings, marks and picture
};
/// The program's one set of them.
CockpitRun& cockpit_run();
