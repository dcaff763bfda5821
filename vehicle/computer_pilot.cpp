// The computer pilot: the orders of the vehicle's mission script, carried out
// step by step.
#include "vehicle/vehicle_local.h"

void mission_script_execute_step(MissionScript& script, VehicleObject& v) {
    // Not built yet: the script's orders are read but not carried out.
    (void)script, (void)v;
}
