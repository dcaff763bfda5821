// The respawn: a vehicle back at its start point, reloaded whole in its table
// slot, as the crash window's "Ok" and a peer's respawn request ask for it.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// A start point higher than this above the ground starts the vehicle in flight, m.
constexpr float kAirborneStart = 10.0f;

// The inputs and the stepped switches the pilot moves, and a submarine's tanks, as a new
// vehicle has them: the wreck's collective or throttle left where it was would lift or drive
// the new one off at once, flooded tanks sink it. The load that follows gives a boat its
// lever's middle again.
void reset_controls(VehicleObject& v) {
    for (float& c : v.controls) c = 0.0f;
    for (float& s : v.smoothed_inputs) s = 0.0f;
    for (float& p : v.pilot_controls) p = 0.0f;
    v.trim = 0.0f;
    v.flow_input = 0.0f;
    v.thruster_inputs[0] = v.thruster_inputs[1] = 0.0f;
    v.flow_held = v.thrusters_held = false;
    v.ballast = 1.0f;  // the tanks blown, as built
    v.reverse = 0;
    v.brake = 0.0f;
    v.parking_brakes = false;
    v.flaps_step = v.spoilers_step = 0;
}

}  // namespace

void vehicle_respawn(VehicleObject& v, VehicleWorld& world) {
    v.respawn_pending = 0;
    v.autopilot_on = false;
    vehicle_reset_autopilot_state(v);
    LoadingScreen& loading = *neighbours().loading_screen;
    char text[kVehicleFullNameSize + 16];
    std::snprintf(text, sizeof text, "Respawning [%s]", v.name);
    loading.loading_begin();
    loading.loading_text(text);

    const Vec3 start = v.start_position - world.frame.origin_offset;
    const float heading = v.start_heading;
    const float ground = std::fmax(world.ground_height(start.x, start.z),
                                   world.frame.sea_level - world.frame.origin_offset.y);

    // The load reads the names back from the vehicle: it keeps its own copy.
    char full_name[kVehicleFullNameSize];
    std::snprintf(full_name, sizeof full_name, "%s", v.full_name);
    const bool player = world.leave_view(v);
    v.vehicle_undock();
    vehicle_release_all(v);
    reset_controls(v);
    if (!vehicle_load(v, full_name, v.own_slot)) {
        log_printf("Respawn of %s failed: the vehicle did not load again", full_name);
        loading.loading_end();
        return;
    }
    if (player) world.enter_view(v);

    v.mass_frame->scene_frame_set_position(start.x, start.y, start.z);
    v.mass_frame->scene_frame_update_transform();
    vehicle_place(v, world, heading, 0, 0, start.y - ground > kAirborneStart);
    loading.loading_end();
}

void VehicleObject::vehicle_respawn() {
    hub_world_begin_frame();  // between frames, on the hub's values as they are now
    ::vehicle_respawn(*this, hub_vehicle_world());
}
