// The control laws: what the autopilot and the computer pilot do with the
// controls of each vehicle type.
#include "vehicle/vehicle_local.h"

void vehicle_autopilot(VehicleObject& v) {
    // Not built yet: the controls stay as the player or the script left them.
    (void)v;
}
