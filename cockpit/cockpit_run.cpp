// The instruments' values that outlive their windows, for the run.
#include "app/run.h"
#include "cockpit/cockpit.h"
#include "cockpit/cockpit_run_local.h"

CockpitRun& cockpit_run() { return current_run().part<CockpitRun>(); }

GpsInstrument& gps_global() { return cockpit_run().gps; }
MarineRadarState& marine_radar() { return cockpit_run().radar; }

void reset_cockpit_run() { cockpit_run() = CockpitRun{}; }
