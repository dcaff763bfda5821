// Replay playback: a vehicle in replay mode moves along its recorded state
// records instead of flying.
#include "vehicle/vehicle_local.h"

void vehicle_replay_step(VehicleObject& v) {
    // Not built yet: the replayed vehicle stays where it is.
    (void)v;
}
