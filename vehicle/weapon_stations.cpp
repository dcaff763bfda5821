// Weapon stations: the stations read from "stores.cfg", the selection of one,
// and the per-frame aiming and update of their weapons.
#include "vehicle/vehicle_local.h"

bool vehicle_read_stores_cfg(VehicleObject& v) {
    // Not built yet: every vehicle is unarmed.
    (void)v;
    return false;
}

void vehicle_select_station(VehicleObject& v) {
    // Not built yet: with no stations there is nothing to select.
    (void)v;
}

void vehicle_update_weapons(VehicleObject& v, VehicleWorld& world) {
    // The ejected pilot's end comes with this step, with stations or without.
    vehicle_check_ejected_pilot(v, world);
}
