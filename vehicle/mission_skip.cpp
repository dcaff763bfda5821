// Fast-forwarding a vehicle's script to a saved step: the rule orders of the
// skipped steps are run, the flying orders are passed over.
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

void mission_script_skip_to(MissionScript& s, VehicleObject& v, VehicleWorld& world, int32_t n) {
    // A step number from a situation file is never trusted beyond the loaded steps.
    const int32_t target = n < s.step_count ? n : s.step_count;
    if (s.current_step < 0) s.current_step = 0;
    if (s.current_step >= target) return;
    const Vec3 p = vehicle_position(v);
    world.scene_to_geo(p.x, p.z, s.origin_longitude, s.origin_latitude);
    while (s.current_step < target) {
        bool disengaged = false;
        if (!mission_script_run_rule_step(s, disengaged)) ++s.current_step;
        if (disengaged) {
            v.selected_station = 0;
            v.pursuit_on = false;
        }
    }
}
