// The instruments' values that outlive their windows, for the run.
#include "cockpit/cockpit.h"
#include "cockpit/cockpit_run_local.h"

CockpitRun& cockpit_run() {
    static CockpitRun run;
    return run;
}

GpsInstrument& gps_global() { return cockpit_run().gps; }
MarineRadarState& marine_radar() { return cockpit_run().radar; }

void reset_cockpit_run() { cockpit_run() = CockpitRun{}; }
