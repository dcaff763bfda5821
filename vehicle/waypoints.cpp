// Waypoint navigation: the vehicle's progress along its route.
#include "vehicle/vehicle_local.h"

void vehicle_check_waypoint(VehicleObject& v) {
    // Not built yet: the next waypoint never advances.
    (void)v;
}
