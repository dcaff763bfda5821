// The registered in-flight layer of the GUI pass.
#include "scene/gui/flight_hud.h"

namespace {
FlightHud g_absent;
FlightHud* g_hud = &g_absent;
}  // namespace

FlightHud& flight_hud() { return *g_hud; }

void set_flight_hud(FlightHud* hud) { g_hud = hud ? hud : &g_absent; }
