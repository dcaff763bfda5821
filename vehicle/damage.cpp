// The damage model: what impacts, overloads and collisions do to the
// vehicle's parts.
#include "vehicle/vehicle_local.h"

void vehicle_crash_damage(VehicleObject& v, int kind, float speed) {
    // Not built yet: a crash breaks the vehicle as a whole, no part in particular.
    (void)v, (void)kind, (void)speed;
}

void vehicle_check_wing_overload(VehicleObject& v) {
    // Not built yet: the wings stay on.
    (void)v;
}

void vehicle_check_collisions(VehicleObject& v) {
    // Not built yet: the other vehicles are not told of the contact.
    (void)v;
}
