// Store masses: the weight of the stations' rounds in the element tree, and
// the reload that fills the stations again.
#include "vehicle/vehicle_local.h"

void vehicle_add_store_masses(VehicleObject& v) {
    // Not built yet: stores weigh nothing.
    (void)v;
}

void vehicle_drop_store_mass(VehicleObject& v) {
    // Not built yet: stores weigh nothing, so a fired round takes nothing away.
    (void)v;
}

void vehicle_reload_stores(VehicleObject& v) {
    // Not built yet: with no stations there is nothing to fill.
    (void)v;
}
