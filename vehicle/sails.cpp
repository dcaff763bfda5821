// Sails: their sheeting, by hand or trimmed to the wind, and the force they give.
#include "vehicle/vehicle_local.h"

void vehicle_update_sails(VehicleObject& v, bool automatic) {
    // Not built yet: the sails stay as they were set.
    (void)v, (void)automatic;
}
